// Data nodes of every kind saved with their scene and opened in another one.

#include "vtkKivoScene.h"

#include "vtkKivoColorTableNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoModelDisplayNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScalarVolumeDisplayNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoStorageNode.h"
#include "vtkKivoTableNode.h"

#include <vtkCellArray.h>
#include <vtkCommand.h>
#include <vtkDoubleArray.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkTable.h>
#include <vtkTransform.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstring>

namespace
{
// VTK applies the last operation given to a point first: scale, then rotation by an angle in
// degrees, then translation, so the last column is (tx, -4, 9.5). The same arguments give the same
// matrix, which lets the test rebuild its expected values. The result is a deep copy because the
// transform ends with this function.
vtkSmartPointer<vtkMatrix4x4> Oblique(double angle, double tx)
{
  vtkNew<vtkTransform> transform;
  transform->Translate(tx, -4.0, 9.5);
  transform->RotateWXYZ(angle, 0.4, 1.0, -0.2);
  transform->Scale(0.9, 1.1, 2.0);
  auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  matrix->DeepCopy(transform->GetMatrix());
  return matrix;
}

// The tolerance is absolute and applies to each element on its own, not to the matrix as a whole.
bool Near(vtkMatrix4x4* a, vtkMatrix4x4* b, double tolerance)
{
  for (int i = 0; i < 4; ++i)
  {
    for (int j = 0; j < 4; ++j)
    {
      if (std::abs(a->GetElement(i, j) - b->GetElement(i, j)) > tolerance)
      {
        return false;
      }
    }
  }
  return true;
}

// For column vectors, a * b applies b first and then a.
vtkSmartPointer<vtkMatrix4x4> Product(vtkMatrix4x4* a, vtkMatrix4x4* b)
{
  auto product = vtkSmartPointer<vtkMatrix4x4>::New();
  vtkMatrix4x4::Multiply4x4(a, b, product);
  return product;
}

// Returns null both when no node has the name and when the first one found is of another class, so
// the names given in FillScene have to differ.
template<class T>
T* Named(vtkKivoScene* scene, const char* name)
{
  return T::SafeDownCast(scene->GetFirstNodeByName(name));
}

/// A scene with a transformed volume, a model, a colour table and a table.
void FillScene(vtkKivoScene* scene)
{
  vtkNew<vtkKivoLinearTransformNode> transform;
  transform->SetName("Registration");
  transform->SetMatrixTransformToParent(Oblique(35.0, 12.0));
  // The transform and the colour table are added before the volume and the model, since those
  // refer to them by ID and a node without an ID gets one on entering the scene.
  scene->AddNode(transform);

  vtkNew<vtkKivoColorTableNode> colors;
  colors->SetName("Tissue");
  colors->SetType(13);
  colors->SetColor(0, "background", 0.0, 0.0, 0.0, 0.0);
  colors->SetColor(1, "bone", 0.9, 0.85, 0.7);
  colors->SetColor(2, "muscle", 0.75, 0.2, 0.25);
  scene->AddNode(colors);

  vtkNew<vtkImageData> image;
  image->SetDimensions(6, 5, 4);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* voxels = static_cast<short*>(image->GetScalarPointer());
  // 6 * 5 * 4 = 120 voxels. As 37 and 251 share no factor, all 120 values differ, for example -100
  // at 0, -63 at 1 and -92 at 7, so a swapped axis or shifted voxel shows. They range within -100
  // to 150 and so cover negative shorts.
  for (int i = 0; i < 120; ++i)
  {
    voxels[i] = static_cast<short>((i * 37) % 251 - 100);
  }
  vtkNew<vtkKivoScalarVolumeNode> volume;
  volume->SetName("CT");
  scene->AddNode(volume);
  volume->SetAndObserveImageData(image);
  volume->SetIJKToRASMatrix(Oblique(-20.0, -30.0));
  volume->CreateDefaultDisplayNodes();
  volume->GetScalarVolumeDisplayNode()->SetWindowLevel(400.0, 40.0);
  volume->GetScalarVolumeDisplayNode()->SetAndObserveColorNodeID(colors->GetID());
  volume->SetAndObserveTransformNodeID(transform->GetID());

  vtkNew<vtkPoints> points;
  for (int i = 0; i < 5; ++i)
  {
    // The sines give coordinates without a short decimal form, so a format that rounds would be
    // noticed. vtkPoints stores them as floats by default.
    points->InsertNextPoint(1.5 * i, std::sin(i) * 10.0, -2.0 * i + 0.25);
  }
  vtkNew<vtkCellArray> polys;
  const vtkIdType first[3] = { 0, 1, 2 };
  // A quad next to the triangle makes the cell sizes differ, so the reader cannot get by with
  // assuming triangles.
  const vtkIdType second[4] = { 1, 3, 4, 2 };
  polys->InsertNextCell(3, first);
  polys->InsertNextCell(4, second);
  vtkNew<vtkPolyData> mesh;
  mesh->SetPoints(points);
  mesh->SetPolys(polys);
  vtkNew<vtkKivoModelNode> model;
  model->SetName("Skin");
  scene->AddNode(model);
  model->SetAndObservePolyData(mesh);
  model->CreateDefaultDisplayNodes();
  const double color[3] = { 0.1, 0.6, 0.9 };
  model->GetModelDisplayNode()->SetColor(color);
  model->SetAndObserveTransformNodeID(transform->GetID());

  vtkNew<vtkKivoTableNode> table;
  table->SetName("Measurements");
  scene->AddNode(table);
  vtkNew<vtkStringArray> names;
  names->SetName("structure");
  vtkNew<vtkDoubleArray> volumes;
  volumes->SetName("volume");
  // The comma and the quotes would break a delimited text that does not quote its cells. make_pair
  // turns both literals into plain pointers, which gives the two rows one common type.
  for (const auto& row : { std::make_pair("left, lobe", 12.5), std::make_pair("right \"lobe\"", 7.25) })
  {
    names->InsertNextValue(row.first);
    volumes->InsertNextValue(row.second);
  }
  vtkNew<vtkTable> content;
  content->AddColumn(names);
  content->AddColumn(volumes);
  table->SetAndObserveTable(content);
}
} // namespace

class vtkKivoSceneDataTest : public QObject
{
  Q_OBJECT

private slots:
  void dataNodesRoundTripThroughABundle();
};

//----------------------------------------------------------------------------
void vtkKivoSceneDataTest::dataNodesRoundTripThroughABundle()
{
  // Declared first and so destroyed last: the folder and the files in it are removed after both
  // scenes are gone.
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(QDir(folder.path()).filePath("source").toUtf8().constData());
  FillScene(scene);
  QString bundle = QDir(folder.path()).filePath("Patient.kvb");
  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY2(scene->WriteToKVB(bundle.toUtf8().constData(), nullptr, messages),
           messages->GetAllMessagesAsString().c_str());

  vtkNew<vtkKivoScene> read;
  QVERIFY2(read->ReadFromKVB(bundle.toUtf8().constData(), true, messages),
           messages->GetAllMessagesAsString().c_str());
  // The same collection was passed to writing and reading, so this covers errors from both, even
  // those that did not make either call fail.
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 0);

  // Transform.
  auto* transform = Named<vtkKivoLinearTransformNode>(read, "Registration");
  QVERIFY(transform);
  vtkNew<vtkMatrix4x4> matrix;
  QCOMPARE(transform->GetMatrixTransformToParent(matrix), 1);
  QVERIFY(Near(matrix, Oblique(35.0, 12.0), 1e-12));

  // Volume: voxels, geometry, transform and display.
  auto* sourceVolume = Named<vtkKivoScalarVolumeNode>(scene, "CT");
  auto* volume = Named<vtkKivoScalarVolumeNode>(read, "CT");
  // The image is tested along with the node, as a volume whose voxels were not read would still be
  // found by name.
  QVERIFY(volume && volume->GetImageData());
  vtkDataArray* voxels = volume->GetImageData()->GetPointData()->GetScalars();
  vtkDataArray* sourceVoxels = sourceVolume->GetImageData()->GetPointData()->GetScalars();
  QCOMPARE(voxels->GetDataType(), VTK_SHORT);
  QCOMPARE(voxels->GetNumberOfTuples(), sourceVoxels->GetNumberOfTuples());
  // The checks above return from the test on a different type or length, so both buffers hold at
  // least the 120 * 2 = 240 bytes compared here.
  QVERIFY(std::memcmp(voxels->GetVoidPointer(0), sourceVoxels->GetVoidPointer(0),
                      sourceVoxels->GetNumberOfTuples() * sizeof(short)) == 0);
  // Copying the three numbers into vectors makes the comparison go by value; the bare pointers
  // would differ in any case.
  QCOMPARE(std::vector<int>(volume->GetImageData()->GetDimensions(),
                            volume->GetImageData()->GetDimensions() + 3),
           (std::vector<int>{ 6, 5, 4 }));
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  QVERIFY(Near(ijkToRAS, Oblique(-20.0, -30.0), 1e-9));
  // Comparing pointers shows that the reference leads to the transform of the scene just read and
  // not to the one in the source scene.
  QVERIFY(volume->GetParentTransformNode() == transform);
  vtkKivoScalarVolumeDisplayNode* display = volume->GetScalarVolumeDisplayNode();
  QVERIFY(display);
  QCOMPARE(display->GetWindow(), 400.0);
  QCOMPARE(display->GetAutoWindowLevel(), 0);
  QVERIFY(display->GetColorNode() == Named<vtkKivoColorTableNode>(read, "Tissue"));

  // Model.
  auto* sourceModel = Named<vtkKivoModelNode>(scene, "Skin");
  auto* model = Named<vtkKivoModelNode>(read, "Skin");
  QVERIFY(model && model->GetPolyData());
  QCOMPARE(model->GetPolyData()->GetNumberOfPoints(), vtkIdType(5));
  QCOMPARE(model->GetPolyData()->GetNumberOfCells(), vtkIdType(2));
  for (vtkIdType i = 0; i < 5; ++i)
  {
    const double* a = sourceModel->GetPolyData()->GetPoint(i);
    const double* b = model->GetPolyData()->GetPoint(i);
    // The coordinates are compared exactly, without tolerance: the float values have to survive
    // the file bit for bit.
    QVERIFY(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]);
  }
  QCOMPARE(model->GetPolyData()->GetCell(1)->GetNumberOfPoints(), vtkIdType(4));
  QCOMPARE(model->GetModelDisplayNode()->GetColor()[2], 0.9);
  QVERIFY(model->GetParentTransformNode() == transform);

  // Colour table.
  auto* colors = Named<vtkKivoColorTableNode>(read, "Tissue");
  QVERIFY(colors);
  QCOMPARE(colors->GetNumberOfColors(), 3);
  QCOMPARE(colors->GetColorName(2), "muscle");
  double rgba[4];
  QVERIFY(colors->GetColor(1, rgba));
  // The tolerance is one step of an 8-bit channel. For example 0.9 * 255 = 229.5, which stored as
  // 229 comes back as 0.898, off by 0.002.
  QVERIFY(std::abs(rgba[0] - 0.9) < 1.0 / 255.0 && std::abs(rgba[2] - 0.7) < 1.0 / 255.0);

  // Table.
  auto* table = Named<vtkKivoTableNode>(read, "Measurements");
  QVERIFY(table);
  QCOMPARE(table->GetNumberOfRows(), 2);
  QCOMPARE(table->GetColumnName(1), std::string("volume"));
  QCOMPARE(table->GetCellText(0, 0), std::string("left, lobe"));
  QCOMPARE(table->GetCellText(1, 0), std::string("right \"lobe\""));
  QCOMPARE(table->GetCellText(1, 1), std::string("7.25"));

  // Hardening the transform in the new scene moves the data into world coordinates.
  const double* before = model->GetPolyData()->GetPoint(3);
  double world[3];
  model->TransformPointToWorld(before, world);
  QVERIFY(volume->HardenTransform());
  // Volume and model share one transform node. The model must still reach the position computed
  // above after the volume has been hardened.
  QVERIFY(model->HardenTransform());
  volume->GetIJKToRASMatrix(ijkToRAS);
  // The parent transform goes on the left: a voxel index is first taken to the volume's own space
  // and then to world coordinates.
  QVERIFY(Near(ijkToRAS, Product(Oblique(35.0, 12.0), Oblique(-20.0, -30.0)), 1e-9));
  const double* after = model->GetPolyData()->GetPoint(3);
  for (int i = 0; i < 3; ++i)
  {
    // The points are stored as floats while world is computed in doubles, so an exact match cannot
    // be expected here.
    QVERIFY(std::abs(after[i] - world[i]) < 1e-4);
  }
  QVERIFY(volume->GetParentTransformNode() == nullptr);
}

QTEST_APPLESS_MAIN(vtkKivoSceneDataTest)
#include "vtkKivoSceneDataTest.moc"
