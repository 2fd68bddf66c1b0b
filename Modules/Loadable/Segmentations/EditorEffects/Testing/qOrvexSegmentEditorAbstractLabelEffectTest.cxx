// The label effect base: polygons drawn in the Red slice view of a shown layout become masks on
// the view's pixel grid, masks merge into labelmaps (also under the segmentation's linear or
// non-linear parent transform), image-to-world matrices include linear parent transforms, and
// the virtual steps leave everything as it was.

#include "qOrvexSegmentEditorAbstractLabelEffect.h"

#include "qOrvexSegmentEditorTestingMessages.h"
#include "qOrvexSegmentEditorTestingViews.h"

#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoSegmentEditorNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkOrientedImageData.h"

#include <vtkDataArray.h>
#include <vtkMatrix4x4.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkThinPlateSplineTransform.h>

#include <QFormLayout>
#include <QTest>
#include <QVector3D>

#include <functional>

namespace
{
/// The smallest concrete label effect.
class LabelEffect : public qOrvexSegmentEditorAbstractLabelEffect
{
public:
  // Gives the effect a name of its own; everything else comes from the base, whose steps are under
  // test.
  LabelEffect() { this->m_Name = "Label"; }
  qOrvexSegmentEditorAbstractEffect* clone() override { return new LabelEffect; }
};

/// The rectangle of XY pixels from (x, y), width by height, as the points of a polygon.
vtkSmartPointer<vtkPolyData> Rectangle(double x, double y, double width, double height)
{
  // The corners go around in order and no cells are added, so the mask has to be made from the
  // points alone.
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(x, y, 0);
  points->InsertNextPoint(x + width, y, 0);
  points->InsertNextPoint(x + width, y + height, 0);
  points->InsertNextPoint(x, y + height, 0);
  auto polygon = vtkSmartPointer<vtkPolyData>::New();
  polygon->SetPoints(points);
  return polygon;
}

/// An unsigned char image of the dimensions with that image-to-world matrix, voxels from
/// value(i, j).
vtkSmartPointer<vtkOrientedImageData> Labelmap(int width, int height, vtkMatrix4x4* imageToWorld,
                                               const std::function<int(int, int)>& value)
{
  auto image = vtkSmartPointer<vtkOrientedImageData>::New();
  image->SetDimensions(width, height, 1);
  image->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  image->SetImageToWorldMatrix(imageToWorld);
  // AllocateScalars leaves the memory undefined, so every voxel is written, zeros too.
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < width; ++i)
      image->SetScalarComponentFromDouble(i, j, 0, 0, value(i, j));
  return image;
}

int Voxel(vtkImageData* image, int i, int j)
{
  return static_cast<int>(image->GetScalarComponentAsDouble(i, j, 0, 0));
}

vtkSmartPointer<vtkMatrix4x4> Matrix(std::initializer_list<double> rowsOfThree)
{
  // A new vtkMatrix4x4 is the identity, so the twelve values fill the upper three rows and the
  // last stays 0, 0, 0, 1. The value at index 6 goes to row 6 / 4 = 1, column 6 % 4 = 2.
  auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  int index = 0;
  for (double value : rowsOfThree)
  {
    matrix->SetElement(index / 4, index % 4, value);
    ++index;
  }
  return matrix;
}

// A tolerance of 0 asks for exact equality, as only a difference above it fails.
bool SameMatrix(vtkMatrix4x4* a, vtkMatrix4x4* b, double tolerance = 1e-9)
{
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      if (qAbs(a->GetElement(row, column) - b->GetElement(row, column)) > tolerance)
        return false;
  return true;
}

/// A quarter turn about S and a shift, both exact in binary.
vtkSmartPointer<vtkMatrix4x4> TurnAndShift()
{
  // Takes (x, y, z) to (10 - y, x - 4, z + 2), for example (1, 2, 3) to (8, -3, 5). Because it
  // turns and shifts, a wrong order of multiplication gives a different result. The matrix is new
  // on each call, so callers may change it.
  return Matrix({ 0, -1, 0, 10, 1, 0, 0, -4, 0, 0, 1, 2 });
}

/// A transform node of the kind ("linear", "non-linear") in the scene; null for "none".
vtkKivoTransformNode* AddTransform(vtkKivoScene* scene, const QString& kind)
{
  vtkSmartPointer<vtkKivoTransformNode> node;
  if (kind == "linear")
  {
    auto linear = vtkSmartPointer<vtkKivoLinearTransformNode>::New();
    linear->SetMatrixTransformToParent(TurnAndShift());
    node = linear;
  }
  else if (kind == "non-linear")
  {
    node = vtkSmartPointer<vtkKivoTransformNode>::New();
    vtkNew<vtkPoints> landmarks;
    landmarks->InsertNextPoint(0, 0, 0);
    landmarks->InsertNextPoint(10, 0, 0);
    landmarks->InsertNextPoint(0, 10, 0);
    landmarks->InsertNextPoint(0, 0, 10);
    vtkNew<vtkThinPlateSplineTransform> warp;
    // With equal source and target landmarks the warp moves nothing; what matters is that its type
    // is non-linear.
    warp->SetSourceLandmarks(landmarks);
    warp->SetTargetLandmarks(landmarks);
    node->SetAndObserveTransformToParent(warp);
  }
  if (node)
  {
    scene->AddNode(node);
  }
  // The smart pointer ends here, but the scene holds the node, so the pointer stays valid until
  // the caller removes the node from the scene.
  return node;
}

// Expected by two tests, of appendPolyMask and of imageToWorldMatrix.
const char* const NonLinearMessage =
  ": Parent transform is non-linear, which cannot be handled! Skipping.";
} // namespace

// The slots share the views and their scene. Those that add nodes remove them at their end, so
// that one data row does not meet the transform of another.
class qOrvexSegmentEditorAbstractLabelEffectTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();

  void virtualStepsChangeNothing();
  void polygonMaskLiesOnTheViewsPixels();
  void maskWithoutSliceNodeIsLeftAlone();
  void appendImageChangesOnlyTheOverlap();
  void appendPolyMaskUndoesTheSegmentationsTransform_data();
  void appendPolyMaskUndoesTheSegmentationsTransform();
  void imageToWorldMatrix_data();
  void imageToWorldMatrix();

private:
  qOrvexSegmentEditorTestingViews* Views = nullptr;
};

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffectTest::initTestCase()
{
  this->Views = new qOrvexSegmentEditorTestingViews;
  QVERIFY(this->Views->show());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffectTest::cleanupTestCase()
{
  delete this->Views;
  this->Views = nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffectTest::virtualStepsChangeNothing()
{
  vtkNew<vtkKivoSegmentEditorNode> node;
  this->Views->Scene->AddNode(node);
  LabelEffect effect;
  effect.setParameterSetNode(node);
  // Taken after the node was handed to the effect, so that only the steps below can change it.
  const vtkMTimeType before = node->GetMTime();
  qOrvexSegmentEditorTestingMessages messages;
  // Options frame first, then the defaults, the change notices and a round of activating and
  // deactivating with updates both ways.
  effect.setupOptionsFrame();
  effect.setKivoDefaults();
  effect.referenceGeometryChanged();
  effect.sourceVolumeNodeChanged();
  effect.activate();
  effect.updateKivoFromGUI();
  effect.deactivate();
  effect.updateGUIFromKivo();
  QCOMPARE(node->GetMTime(), before);
  // setupOptionsFrame of the base adds no widget of its own to the options.
  QCOMPARE(effect.optionsLayout()->count(), 0);
  QVERIFY(messages.messages().isEmpty());
  this->Views->Scene->RemoveNode(node);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffectTest::polygonMaskLiesOnTheViewsPixels()
{
  qKivoSliceWidget* red = this->Views->red();
  vtkNew<vtkOrientedImageData> mask;
  // The mask starts out empty; the function gives it its size, type and geometry. The result is 33
  // voxels larger than the rectangle each way: 10 + 33 = 43 and 5 + 33 = 38.
  qOrvexSegmentEditorAbstractLabelEffect::createMaskImageFromPolyData(Rectangle(100, 200, 10, 5),
                                                                      mask, red);
  int dimensions[3];
  mask->GetDimensions(dimensions);
  QCOMPARE(QVector3D(dimensions[0], dimensions[1], dimensions[2]), QVector3D(43, 38, 1));
  QCOMPARE(mask->GetScalarType(), VTK_UNSIGNED_CHAR);
  QCOMPARE(mask->GetNumberOfScalarComponents(), 1);

  // Voxel (i, j) is the view's pixel (99 + i, 199 + j): the first one below and left of the
  // polygon's lowest corner.
  vtkNew<vtkMatrix4x4> maskToWorld;
  mask->GetImageToWorldMatrix(maskToWorld);
  int inside = 0;
  for (int j = 0; j < dimensions[1]; ++j)
  {
    for (int i = 0; i < dimensions[0]; ++i)
    {
      const double index[4] = { double(i), double(j), 0.0, 1.0 };
      double world[4];
      maskToWorld->MultiplyPoint(index, world);
      // Voxel (1, 1) is pixel (100, 200), the corner where the rectangle starts.
      double pixel[2] = { 99.0 + i, 199.0 + j };
      double ras[3];
      qOrvexSegmentEditorAbstractLabelEffect::xyToRas(pixel, ras, red);
      for (int axis = 0; axis < 3; ++axis)
      {
        // Checking the position of every voxel, not only the origin, also catches wrong spacing or
        // axes.
        QVERIFY2(qAbs(world[axis] - ras[axis]) < 1e-6,
                 qPrintable(QString("voxel %1, %2 axis %3").arg(i).arg(j).arg(axis)));
      }
      // Voxels 1 to 10 by 1 to 5 are pixels 100 to 109 by 200 to 204. The polygon's far sides at x
      // = 110 and y = 205 are not part of the mask, so it is as large as the rectangle.
      const bool expected = i >= 1 && i <= 10 && j >= 1 && j <= 5;
      QCOMPARE(Voxel(mask, i, j), expected ? 1 : 0);
      inside += expected ? 1 : 0;
    }
  }
  // 10 * 5 voxels. A grid too small to hold the whole rectangle would pass the loop but fail here.
  QCOMPARE(inside, 50);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffectTest::maskWithoutSliceNodeIsLeftAlone()
{
  vtkNew<vtkMatrix4x4> geometry;
  // Not the identity, so a mask whose geometry was reset would be noticed. The voxels hold 7 for
  // the same reason, as a mask has only 0 and 1.
  geometry->SetElement(0, 3, 7.0);
  vtkSmartPointer<vtkOrientedImageData> mask = Labelmap(3, 2, geometry, [](int, int) { return 7; });
  qKivoSliceWidget withoutSliceNode;

  qOrvexSegmentEditorTestingMessages messages;
  // Good polygon and mask, but a widget without a slice node; the second call has a good widget
  // but no polygon. Each gives its own message, and neither may touch the mask.
  qOrvexSegmentEditorAbstractLabelEffect::createMaskImageFromPolyData(Rectangle(1, 1, 10, 5), mask,
                                                                      &withoutSliceNode);
  qOrvexSegmentEditorAbstractLabelEffect::createMaskImageFromPolyData(nullptr, mask,
                                                                      this->Views->red());
  QCOMPARE(messages.texts(), QStringList({ ": Failed to get slice node!", ": Invalid inputs!" }));

  int dimensions[3];
  mask->GetDimensions(dimensions);
  QCOMPARE(QVector3D(dimensions[0], dimensions[1], dimensions[2]), QVector3D(3, 2, 1));
  vtkNew<vtkMatrix4x4> after;
  mask->GetImageToWorldMatrix(after);
  // Exact comparison: the matrix must not have been written at all, not even with nearly the same
  // values.
  QVERIFY(SameMatrix(after, geometry, 0.0));
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 3; ++i)
      QCOMPARE(Voxel(mask, i, j), 7);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffectTest::appendImageChangesOnlyTheOverlap()
{
  // The input's axes point to left and posterior, so that keeping its geometry shows.
  vtkSmartPointer<vtkMatrix4x4> inputGeometry = Matrix({ -1, 0, 0, 20, 0, -1, 0, 10, 0, 0, 1, 0 });
  // Columns 0, 3, 6 and 9 are set, so the overlap has voxels set on both sides, on one side and on
  // neither.
  auto inputValue = [](int i, int) { return i % 3 == 0 ? 1 : 0; };
  vtkSmartPointer<vtkOrientedImageData> input = Labelmap(10, 6, inputGeometry, inputValue);
  // The appended image's voxel (a, b) is the input's (a + 5, b - 2): half of it lies outside.
  vtkSmartPointer<vtkMatrix4x4> shift = Matrix({ 1, 0, 0, 5, 0, 1, 0, -2, 0, 0, 1, 0 });
  vtkNew<vtkMatrix4x4> appendedGeometry;
  // An appended voxel goes through the shift to the input's voxel and from there to the world.
  // Both images so share axes and spacing and differ by whole voxels.
  vtkMatrix4x4::Multiply4x4(inputGeometry, shift, appendedGeometry);
  // A checkerboard, so that an offset by one voxel would show.
  auto appendedValue = [](int a, int b) { return (a + b) % 2 == 0 ? 1 : 0; };
  vtkSmartPointer<vtkOrientedImageData> appended = Labelmap(10, 6, appendedGeometry, appendedValue);

  qOrvexSegmentEditorTestingMessages messages;
  qOrvexSegmentEditorAbstractLabelEffect::appendImage(input, appended);
  QVERIFY(messages.messages().isEmpty());

  int dimensions[3];
  input->GetDimensions(dimensions);
  QCOMPARE(QVector3D(dimensions[0], dimensions[1], dimensions[2]), QVector3D(10, 6, 1));
  vtkNew<vtkMatrix4x4> after;
  input->GetImageToWorldMatrix(after);
  // The input keeps its own grid; it does not grow to take in the appended image.
  QVERIFY(SameMatrix(after, inputGeometry));
  for (int j = 0; j < 6; ++j)
  {
    for (int i = 0; i < 10; ++i)
    {
      // The shift undone: input voxel (i, j) is the appended image's (i - 5, j + 2). They overlap
      // for i from 5 to 9 and j from 0 to 3, which is 20 of the 60 voxels.
      const int a = i - 5;
      const int b = j + 2;
      const bool overlap = a >= 0 && a < 10 && b >= 0 && b < 6;
      // The larger value wins, so appending sets voxels but never clears any. Voxel (5, 0) is 0
      // and meets a 1 at (0, 2), so it becomes 1; voxel (6, 0) is 1 and meets a 0 at (1, 2), so it
      // stays 1.
      const int expected = overlap ? qMax(inputValue(i, j), appendedValue(a, b)) : inputValue(i, j);
      QVERIFY2(Voxel(input, i, j) == expected, qPrintable(QString("voxel %1, %2").arg(i).arg(j)));
    }
  }

  qOrvexSegmentEditorAbstractLabelEffect::appendImage(input, nullptr);
  QCOMPARE(messages.texts(), QStringList({ ": Invalid inputs!" }));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffectTest::
  appendPolyMaskUndoesTheSegmentationsTransform_data()
{
  QTest::addColumn<QString>("transform");
  QTest::addColumn<QStringList>("messages");
  QTest::newRow("no transform: the mask in world geometry") << "none" << QStringList();
  QTest::newRow("linear transform: the mask in the segmentation's frame")
    << "linear" << QStringList();
  QTest::newRow("non-linear transform: reported, the mask in world geometry")
    << "non-linear" << QStringList{ NonLinearMessage };
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffectTest::appendPolyMaskUndoesTheSegmentationsTransform()
{
  QFETCH(QString, transform);
  QFETCH(QStringList, messages);

  qKivoSliceWidget* red = this->Views->red();
  // The half pixel offset keeps the edges between pixel centres, so no pixel lies on an edge.
  // Inside are pixels 151 to 162 by 121 to 127, which is 12 x 7.
  vtkSmartPointer<vtkPolyData> polygon = Rectangle(150.5, 120.5, 12, 7);
  vtkNew<vtkOrientedImageData> mask;
  // Made by the function tested above, this mask is the reference for what appendPolyMask has to
  // add.
  qOrvexSegmentEditorAbstractLabelEffect::createMaskImageFromPolyData(polygon, mask, red);
  int maskDimensions[3];
  mask->GetDimensions(maskDimensions);

  vtkNew<vtkKivoSegmentationNode> segmentation;
  this->Views->Scene->AddNode(segmentation);
  vtkKivoTransformNode* parent = AddTransform(this->Views->Scene, transform);
  if (parent)
  {
    // The transform is referred to by its ID, which it has from being added to the scene before.
    segmentation->SetAndObserveTransformNodeID(parent->GetID());
  }

  // The labelmap is the mask's grid grown by 5 voxels each way, in the segmentation's frame
  // (world to segmentation undone only for a linear transform): voxel (i, j) is the mask's
  // (i - 5, j - 5).
  vtkNew<vtkMatrix4x4> maskToWorld;
  mask->GetImageToWorldMatrix(maskToWorld);
  vtkSmartPointer<vtkMatrix4x4> grow = Matrix({ 1, 0, 0, -5, 0, 1, 0, -5, 0, 0, 1, 0 });
  vtkNew<vtkMatrix4x4> labelmapToWorld;
  // Growing comes first, then the mask's own geometry: labelmap voxel (5, 5) lands on mask voxel
  // (0, 0).
  vtkMatrix4x4::Multiply4x4(maskToWorld, grow, labelmapToWorld);
  if (transform == "linear")
  {
    vtkSmartPointer<vtkMatrix4x4> worldToSegmentation = TurnAndShift();
    worldToSegmentation->Invert();
    // World to segmentation is applied last, which turns the matrix into labelmap to segmentation,
    // the frame in which a segmentation's labelmaps lie.
    vtkMatrix4x4::Multiply4x4(worldToSegmentation, labelmapToWorld, labelmapToWorld);
  }
  // Five voxels on either side, so the whole mask fits and nothing of it is cut off.
  const int width = maskDimensions[0] + 10;
  const int height = maskDimensions[1] + 10;
  // A column of ones beside the mask shows that what was set stays set.
  auto before = [](int i, int) { return i == 2 ? 1 : 0; };
  // The column i = 2 is mask column -3, thus outside the mask, and the two sets of ones do not
  // mix.
  vtkSmartPointer<vtkOrientedImageData> labelmap = Labelmap(width, height, labelmapToWorld, before);

  qOrvexSegmentEditorTestingMessages collected;
  qOrvexSegmentEditorAbstractLabelEffect::appendPolyMask(labelmap, polygon, red, segmentation);
  QCOMPARE(collected.texts(), messages);

  int ones = 0;
  for (int j = 0; j < height; ++j)
  {
    for (int i = 0; i < width; ++i)
    {
      const int a = i - 5;
      const int b = j - 5;
      const bool inMask = a >= 0 && a < maskDimensions[0] && b >= 0 && b < maskDimensions[1];
      // Compared voxel by voxel with the mask without any resampling, because the grids match
      // exactly after the transform is undone.
      const int expected = qMax(before(i, j), inMask ? Voxel(mask, a, b) : 0);
      QVERIFY2(Voxel(labelmap, i, j) == expected,
               qPrintable(QString("voxel %1, %2").arg(i).arg(j)));
      ones += Voxel(labelmap, i, j);
    }
  }
  // One for each row of the column set before, plus the 84 pixels of the polygon. This also shows
  // that the mask itself was not empty.
  QCOMPARE(ones, height + 12 * 7);

  // The segmentation leaves the scene first, while the transform it refers to is still there.
  this->Views->Scene->RemoveNode(segmentation);
  if (parent)
  {
    this->Views->Scene->RemoveNode(parent);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffectTest::imageToWorldMatrix_data()
{
  QTest::addColumn<QString>("form");
  QTest::addColumn<QString>("transform");
  QTest::addColumn<QStringList>("messages");
  // The two forms of the function: one takes a volume node, the other an image with the
  // segmentation node that places it. With three transforms this gives six rows.
  for (const QString form : { "volume", "image" })
  {
    QTest::addRow("%s without transform: its own matrix", qPrintable(form))
      << form << "none" << QStringList();
    QTest::addRow("%s under a linear transform: followed by it", qPrintable(form))
      << form << "linear" << QStringList();
    QTest::addRow("%s under a non-linear transform: reported, its own matrix", qPrintable(form))
      << form << "non-linear" << QStringList{ NonLinearMessage };
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractLabelEffectTest::imageToWorldMatrix()
{
  QFETCH(QString, form);
  QFETCH(QString, transform);
  QFETCH(QStringList, messages);

  // Turned, shifted and with a different scale per axis, so that a swapped order of multiplication
  // or a transposed matrix cannot pass.
  vtkSmartPointer<vtkMatrix4x4> own = Matrix({ 0, 0.5, 0, 3, -1, 0, 0, 4, 0, 0, 2, 5 });
  vtkKivoTransformNode* parent = AddTransform(this->Views->Scene, transform);
  vtkNew<vtkKivoScalarVolumeNode> volume;
  vtkNew<vtkKivoSegmentationNode> segmentation;
  vtkNew<vtkOrientedImageData> image;
  vtkKivoTransformableNode* node = nullptr;
  if (form == "volume")
  {
    volume->SetIJKToRASMatrix(own);
    // The volume carries both the matrix and the parent transform. In the other form the image has
    // the matrix and the segmentation only the transform.
    node = volume;
  }
  else
  {
    image->SetDimensions(2, 2, 2);
    image->SetImageToWorldMatrix(own);
    node = segmentation;
  }
  this->Views->Scene->AddNode(node);
  if (parent)
  {
    // Has to follow AddNode for both nodes, as the ID is looked up in the scene.
    node->SetAndObserveTransformNodeID(parent->GetID());
  }

  vtkNew<vtkMatrix4x4> result;
  qOrvexSegmentEditorTestingMessages collected;
  if (form == "volume")
  {
    qOrvexSegmentEditorAbstractLabelEffect::imageToWorldMatrix(volume, result);
  }
  else
  {
    qOrvexSegmentEditorAbstractLabelEffect::imageToWorldMatrix(image, segmentation, result);
  }
  QCOMPARE(collected.texts(), messages);
  vtkNew<vtkMatrix4x4> expected;
  if (transform == "linear")
  {
    // The own matrix first, then the parent. The image's origin (3, 4, 5) becomes (10 - 4, 3 - 4,
    // 5 + 2) = (6, -1, 7).
    vtkMatrix4x4::Multiply4x4(TurnAndShift(), own, expected);
  }
  else
  {
    // Without a parent and with a non-linear one the result is the same; only the message differs.
    expected->DeepCopy(own);
  }
  QVERIFY(SameMatrix(result, expected));

  // Without node nothing is written.
  vtkNew<vtkMatrix4x4> untouched;
  // One changed entry in an identity matrix: the 7 shows that it was not reset, and the 1 checked
  // below that nothing else was written.
  untouched->SetElement(0, 0, 7.0);
  qOrvexSegmentEditorAbstractLabelEffect::imageToWorldMatrix(nullptr, untouched);
  // Here the image is given and only the segmentation is null, which is enough for the function to
  // leave the matrix alone.
  qOrvexSegmentEditorAbstractLabelEffect::imageToWorldMatrix(image, nullptr, untouched);
  QCOMPARE(untouched->GetElement(0, 0), 7.0);
  QCOMPARE(untouched->GetElement(1, 1), 1.0);

  this->Views->Scene->RemoveNode(node);
  if (parent)
  {
    this->Views->Scene->RemoveNode(parent);
  }
}

// Creates the QApplication needed by the slice widgets and the options layout.
QTEST_MAIN(qOrvexSegmentEditorAbstractLabelEffectTest)
#include "qOrvexSegmentEditorAbstractLabelEffectTest.moc"
