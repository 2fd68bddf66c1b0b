/*
 * Checks how transform nodes hold, combine, announce and store spatial transforms, and how the
 * data under them is hardened. The helpers in the unnamed namespace supply matrices, vector grids
 * and comparisons; the tests build small scenes from them, usually adding nodes first and then
 * linking them by ID. Expected values are worked out apart from the nodes, by multiplying plain
 * matrices or calling the VTK transform itself, so that an error in the nodes cannot cancel out.
 * File tests write into a temporary folder set as the scene's root directory, read into a second
 * node and compare the two.
 */
#include "vtkKivoTransformNode.h"

#include "vtkKivoBSplineTransformNode.h"
#include "vtkKivoGridTransformNode.h"
#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoTestingNodes.h"
#include "vtkKivoTransformDisplayNode.h"
#include "vtkKivoTransformStorageNode.h"

#include <vtkBSplineTransform.h>
#include <vtkGeneralTransform.h>
#include <vtkGridTransform.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkXMLDataElement.h>

#include <itkHDF5TransformIOFactory.h>
#include <itkTransform.h>
#include <itkTransformFileReader.h>
#include <itkTxtTransformIOFactory.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>

namespace
{
// Fills the matrix from its values in reading order, row by row, which is how vtkMatrix4x4 lays
// out its elements. The list may hold at most 16 values, as the copy has no check of its own. The
// translation therefore stands at the 4th, 8th and 12th place of the list.
vtkSmartPointer<vtkMatrix4x4> Matrix(std::initializer_list<double> rowMajor)
{
  auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  std::copy(rowMajor.begin(), rowMajor.end(), &matrix->Element[0][0]);
  return matrix;
}

/// A rotation of 30 degrees about S, a scaling and a translation: not symmetric in any axis.
vtkSmartPointer<vtkMatrix4x4> ObliqueMatrix()
{
  // vtkTransform premultiplies by default, so the matrix is translation times rotation times
  // scaling: a point is scaled first, then turned, then shifted. The axis (0.2, 0.3, 1) leans away
  // from S, which leaves no entry of the upper 3 x 3 part at zero, so a swapped row, column or
  // factor changes the result.
  vtkNew<vtkTransform> transform;
  transform->Translate(12.5, -3.25, 40.0);
  transform->RotateWXYZ(30.0, 0.2, 0.3, 1.0);
  transform->Scale(1.5, 0.75, 2.0);
  auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  matrix->DeepCopy(transform->GetMatrix());
  return matrix;
}

// Compares element by element, translation included, with one absolute tolerance. A difference
// equal to the tolerance still passes, so a tolerance of 0.0 asks for identical values.
bool Near(vtkMatrix4x4* a, vtkMatrix4x4* b, double tolerance = 1e-9)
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

// Compares along each axis, not by distance. Only the first three values are read, so the
// four-element arrays used with MultiplyPoint can be passed as they are.
bool NearPoint(const double* a, const double* b, double tolerance = 1e-6)
{
  return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance &&
         std::abs(a[2] - b[2]) <= tolerance;
}

// The result applies b first and a second to a point. Chains are therefore written from the
// outermost transform on the left to the innermost on the right, as in root times child times
// grandchild.
vtkSmartPointer<vtkMatrix4x4> Product(vtkMatrix4x4* a, vtkMatrix4x4* b)
{
  auto product = vtkSmartPointer<vtkMatrix4x4>::New();
  vtkMatrix4x4::Multiply4x4(a, b, product);
  return product;
}

// Returns a new matrix and leaves the argument alone, so one matrix can serve both as the input of
// a node and as the base of an expected value.
vtkSmartPointer<vtkMatrix4x4> Inverse(vtkMatrix4x4* a)
{
  auto inverse = vtkSmartPointer<vtkMatrix4x4>::New();
  vtkMatrix4x4::Invert(a, inverse);
  return inverse;
}

/// A 4 x 4 x 4 grid of vectors that vary from node to node, so that mixed-up axes show.
vtkSmartPointer<vtkImageData> VectorGrid(double originR, double spacing)
{
  // The index i runs fastest along the first axis, so i % 4, (i / 4) % 4 and i / 16 recover the
  // three grid positions. For i = 27 they are 3, 2 and 1, which gives the vector (1.6, -0.5,
  // -0.075). The loop bound 64 and the divisors 4 and 16 follow from the dimensions and must
  // change with them.
  auto grid = vtkSmartPointer<vtkImageData>::New();
  grid->SetDimensions(4, 4, 4);
  grid->SetOrigin(originR, -20.0, 5.0);
  grid->SetSpacing(spacing, spacing, spacing);
  grid->AllocateScalars(VTK_DOUBLE, 3);
  auto* values = static_cast<double*>(grid->GetScalarPointer());
  for (int i = 0; i < 64; ++i)
  {
    values[3 * i] = 0.5 * (i % 4) + 0.1;
    values[3 * i + 1] = -0.25 * ((i / 4) % 4);
    values[3 * i + 2] = 0.125 * (i / 16) - 0.2;
  }
  return grid;
}

// Only joins the names; the file need not exist. It is used where a file is opened or looked for
// without a node, since storage nodes are given names relative to the scene's root directory.
std::string Path(const QTemporaryDir& folder, const char* name)
{
  return QDir(folder.path()).filePath(name).toStdString();
}

/// A model whose points are the given ones (one vertex cell each).
vtkSmartPointer<vtkPolyData> Points(std::initializer_list<std::array<double, 3>> coordinates)
{
  // vtkPoints stores single precision unless told otherwise, so coordinates computed from this
  // model are good to float accuracy only.
  auto polyData = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  for (const auto& point : coordinates)
  {
    points->InsertNextPoint(point.data());
  }
  polyData->SetPoints(points);
  return polyData;
}
} // namespace

// Qt Test runs the private slots in the order they are declared, with initTestCase before the
// others. A slot whose name ends in _data is not a test itself: it fills the table of rows for the
// slot of the same name without the suffix, which then runs once per row.
class vtkKivoTransformNodeTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void classesAreRegisteredWithDefaults();
  void matricesFollowTheTransformTree();
  void matrixSetterFiresOnlyOnChange();
  void transformModifiedEventRunsDownTheTree();
  void nonLinearTransformsMakeTheChainNonLinear();
  void hardeningMovesModelsAndVolumesIntoWorld_data();
  void hardeningMovesModelsAndVolumesIntoWorld();
  void hardeningATransformNodeKeepsWorldPositions();
  void linearTransformFilesRoundTripAndOpenInITK_data();
  void linearTransformFilesRoundTripAndOpenInITK();
  void nonLinearTransformFilesRoundTrip_data();
  void nonLinearTransformFilesRoundTrip();
  void unwritableAndUnreadableTransformsAreReported();
  void copyAndSceneFileKeepTheTransform();
};

//----------------------------------------------------------------------------
void vtkKivoTransformNodeTest::initTestCase()
{
  // ITK's own readers, as any other program would use them.
  itk::TxtTransformIOFactory::RegisterOneFactory();
  // The ITK reader asks the registered factories for one that can handle a file, so both formats
  // have to be registered before a test opens one.
  itk::HDF5TransformIOFactory::RegisterOneFactory();
}

//----------------------------------------------------------------------------
void vtkKivoTransformNodeTest::classesAreRegisteredWithDefaults()
{
  // Declared before the scene, so the folder is deleted only after the scene and its nodes are
  // gone.
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  for (const char* className : { "vtkKivoTransformNode", "vtkKivoLinearTransformNode",
                                 "vtkKivoBSplineTransformNode", "vtkKivoGridTransformNode" })
  {
    // Creating the node by name goes through the scene's class registration, and the message of
    // the check names the class that failed. The nodes stay in the scene and are fetched again
    // after the loop.
    auto* node = vtkKivoTransformNode::SafeDownCast(scene->AddNewNodeByClass(className));
    QVERIFY2(node, className);
    node->CreateDefaultDisplayNodes();
    QVERIFY(vtkKivoTransformDisplayNode::SafeDownCast(node->GetDisplayNode()));
    QCOMPARE(node->GetDisplayNode()->GetHideFromEditors(), 1);
    QVERIFY(node->AddDefaultStorageNode());
    QVERIFY(vtkKivoTransformStorageNode::SafeDownCast(node->GetStorageNode()));
    QCOMPARE(node->GetStorageNode()->GetDefaultWriteFileExtension(), "tfm");
    // Fresh nodes move no point and can be saved (empty deformations as the identity).
    node->GetStorageNode()->SetFileName((std::string(className) + ".tfm").c_str());
    // The write needs the storage node created above and a file name, which is resolved in the
    // temporary folder. A result of 1 means success.
    QCOMPARE(node->GetStorageNode()->WriteData(node), 1);
    double point[3] = { 1.0, -2.0, 3.5 };
    double mapped[3];
    node->GetTransformToParent()->TransformPoint(point, mapped);
    // Zero tolerance: a fresh node must return the very same coordinates, not merely close ones.
    QVERIFY(NearPoint(point, mapped, 0.0));
  }
  // This is the node added first in the loop, of the base class itself. Without any transform set,
  // it has to count as linear and give the identity.
  auto* linear =
    vtkKivoTransformNode::SafeDownCast(scene->GetFirstNodeByClass("vtkKivoTransformNode"));
  vtkNew<vtkMatrix4x4> identity;
  vtkNew<vtkMatrix4x4> matrix;
  QCOMPARE(linear->IsLinear(), 1);
  QCOMPARE(linear->GetMatrixTransformToParent(matrix), 1);
  QVERIFY(Near(matrix, identity, 0.0));

  // The non-linear classes hold empty deformations, which move no point.
  auto* bspline =
    vtkKivoTransformNode::SafeDownCast(scene->GetFirstNodeByClass("vtkKivoBSplineTransformNode"));
  // A deformation that moves nothing is still not linear: the answer depends on the kind of
  // transform held, not on its effect.
  QCOMPARE(bspline->IsLinear(), 0);
  QVERIFY(vtkBSplineTransform::SafeDownCast(bspline->GetTransformToParent()));
  auto* grid =
    vtkKivoTransformNode::SafeDownCast(scene->GetFirstNodeByClass("vtkKivoGridTransformNode"));
  QVERIFY(vtkGridTransform::SafeDownCast(grid->GetTransformToParent()));
  // A return value of 0 tells the caller that no matrix can stand for this transform, so the
  // contents of the argument are not a result.
  QCOMPARE(grid->GetMatrixTransformToParent(matrix), 0);
}

//----------------------------------------------------------------------------
void vtkKivoTransformNodeTest::matricesFollowTheTransformTree()
{
  // root (oblique) -> child (translation) -> grandchild (rotation); sibling under root.
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLinearTransformNode> root, child, grandchild, sibling;
  for (vtkKivoTransformNode* node :
       { root.GetPointer(), child.GetPointer(), grandchild.GetPointer(), sibling.GetPointer() })
  {
    scene->AddNode(node);
  }
  auto rootMatrix = ObliqueMatrix();
  // A plain shift by (5, -7, 2).
  auto childMatrix = Matrix({ 1, 0, 0, 5, 0, 1, 0, -7, 0, 0, 1, 2, 0, 0, 0, 1 });
  // A quarter turn about S that sends (x, y, z) to (-y, x, z). Together with the shift in the
  // child it makes the order of multiplication matter.
  auto grandchildMatrix = Matrix({ 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 });
  // Doubles and then adds 1 on each axis, so its inverse is (v - 1) / 2.
  auto siblingMatrix = Matrix({ 2, 0, 0, 1, 0, 2, 0, 1, 0, 0, 2, 1, 0, 0, 0, 1 });
  root->SetMatrixTransformToParent(rootMatrix);
  child->SetMatrixTransformToParent(childMatrix);
  // Set from the other side on purpose: the node gets the inverse as its transform from parent,
  // and must give back grandchildMatrix when asked for the transform to parent.
  grandchild->SetMatrixTransformFromParent(Inverse(grandchildMatrix));
  sibling->SetMatrixTransformToParent(siblingMatrix);
  QVERIFY(child->SetAndObserveTransformNodeID(root->GetID()));
  QVERIFY(grandchild->SetAndObserveTransformNodeID(child->GetID()));
  QVERIFY(sibling->SetAndObserveTransformNodeID(root->GetID()));

  vtkNew<vtkMatrix4x4> result;
  QCOMPARE(grandchild->GetMatrixTransformToParent(result), 1);
  QVERIFY(Near(result, grandchildMatrix));
  QCOMPARE(grandchild->GetMatrixTransformToWorld(result), 1);
  // Read from the right: a point leaves the grandchild's space, then the child's, then the root's,
  // and ends in world.
  auto toWorld = Product(rootMatrix, Product(childMatrix, grandchildMatrix));
  QVERIFY(Near(result, toWorld));
  QCOMPARE(grandchild->GetMatrixTransformFromWorld(result), 1);
  QVERIFY(Near(result, Inverse(toWorld)));

  // Between nodes, through the closest common ancestor; null stands for world.
  QCOMPARE(vtkKivoTransformNode::GetMatrixTransformBetweenNodes(grandchild, child, result), 1);
  QVERIFY(Near(result, grandchildMatrix));
  QCOMPARE(vtkKivoTransformNode::GetMatrixTransformBetweenNodes(grandchild, sibling, result), 1);
  // Up from the grandchild to the root's space through child, then down into the sibling by its
  // inverse. The root's own matrix drops out, as both branches hang below it.
  QVERIFY(Near(result, Product(Inverse(siblingMatrix), Product(childMatrix, grandchildMatrix))));
  // With world as the source and the grandchild as the target, the result is the same as its
  // transform from world.
  QCOMPARE(vtkKivoTransformNode::GetMatrixTransformBetweenNodes(nullptr, grandchild, result), 1);
  QVERIFY(Near(result, Inverse(toWorld)));

  // The general form agrees with the matrices and follows later changes.
  vtkNew<vtkGeneralTransform> general;
  // Fetched once and used twice: the second mapping below, after the child has changed, relies on
  // this object referring to the nodes' current transforms instead of to a frozen copy.
  vtkKivoTransformNode::GetTransformBetweenNodes(grandchild, sibling, general);
  double point[3] = { 1.0, 2.0, 3.0 };
  double mapped[3];
  general->TransformPoint(point, mapped);
  // Homogeneous coordinates: the 1 at the end lets the matrix add its translation. Traced through,
  // (1, 2, 3) becomes (-2, 1, 3) in the child, (3, -6, 5) under the root and (1, -3.5, 2) in the
  // sibling.
  double expected[4] = { 1.0, 2.0, 3.0, 1.0 };
  Product(Inverse(siblingMatrix), Product(childMatrix, grandchildMatrix))
    ->MultiplyPoint(expected, expected);
  QVERIFY(NearPoint(mapped, expected));
  auto movedChild = Matrix({ 1, 0, 0, -5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 });
  child->SetMatrixTransformToParent(movedChild);
  // The general transform is not fetched again. With the child now shifting by -5 along R only,
  // (1, 2, 3) goes over (-7, 1, 3) to (-4, 0, 1).
  general->TransformPoint(point, mapped);
  double moved[4] = { 1.0, 2.0, 3.0, 1.0 };
  Product(Inverse(siblingMatrix), Product(movedChild, grandchildMatrix))
    ->MultiplyPoint(moved, moved);
  QVERIFY(NearPoint(mapped, moved));

  // Parent and child are meant across levels here, as root is two steps above grandchild. A node
  // does not count as its own parent.
  QVERIFY(grandchild->IsTransformNodeMyParent(root));
  QVERIFY(root->IsTransformNodeMyChild(grandchild));
  QVERIFY(!sibling->IsTransformNodeMyParent(child));
  QVERIFY(!root->IsTransformNodeMyParent(root));
  // A cycle is refused.
  vtkKivoErrorCounter warnings(root, vtkCommand::WarningEvent);
  // Root under grandchild would make root its own ancestor, and a walk up to world would never
  // end. The refusal shows both in the return value and in exactly one warning, which the counter
  // can only see because it was attached beforehand.
  QVERIFY(!root->SetAndObserveTransformNodeID(grandchild->GetID()));
  QCOMPARE(warnings.Messages.size(), size_t(1));
}

//----------------------------------------------------------------------------
void vtkKivoTransformNodeTest::matrixSetterFiresOnlyOnChange()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLinearTransformNode> transform;
  scene->AddNode(transform);
  vtkKivoEventRecorder recorder;
  recorder.Observe(transform);

  // Setting a whole matrix must give one event of each kind, not one per element. The call data
  // points to the node itself.
  transform->SetMatrixTransformToParent(ObliqueMatrix());
  QCOMPARE(recorder.Count(vtkKivoTransformableNode::TransformModifiedEvent), 1);
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 1);
  QCOMPARE(recorder.CallDataOf(vtkKivoTransformableNode::TransformModifiedEvent),
           static_cast<void*>(transform.GetPointer()));

  // Emptied so that the checks below see nothing but the repeated calls.
  recorder.Records.clear();
  transform->SetMatrixTransformToParent(ObliqueMatrix());
  vtkNew<vtkMatrix4x4> fromParent;
  transform->GetMatrixTransformFromParent(fromParent);
  // Writing back the inverse the node itself handed out must also count as no change, although the
  // matrix was first set from the other side.
  transform->SetMatrixTransformFromParent(fromParent);
  QVERIFY(recorder.Records.empty());

  // Editing the stored transform object directly is seen too, once it reports the change.
  auto* stored = vtkTransform::SafeDownCast(transform->GetTransformToParent());
  stored->Translate(1, 0, 0);
  // The explicit call is what makes the edit visible to observers of the stored object; the node
  // then passes it on. The count is 1 because the records were cleared above.
  stored->Modified();
  QCOMPARE(recorder.Count(vtkKivoTransformableNode::TransformModifiedEvent), 1);
}

//----------------------------------------------------------------------------
void vtkKivoTransformNodeTest::transformModifiedEventRunsDownTheTree()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLinearTransformNode> top, middle;
  vtkNew<vtkKivoModelNode> model;
  scene->AddNode(top);
  scene->AddNode(middle);
  scene->AddNode(model);
  middle->SetAndObserveTransformNodeID(top->GetID());
  model->SetAndObserveTransformNodeID(middle->GetID());
  // The recorders are attached after the nodes are linked, because setting a parent fires the same
  // event and would add to the counts.
  vtkKivoEventRecorder middleEvents, modelEvents;
  middleEvents.Observe(middle, vtkKivoTransformableNode::TransformModifiedEvent);
  modelEvents.Observe(model, vtkKivoTransformableNode::TransformModifiedEvent);

  top->SetMatrixTransformToParent(ObliqueMatrix());
  QCOMPARE(middleEvents.Count(vtkKivoTransformableNode::TransformModifiedEvent), 1);
  // Each level sends the event in its own name: the call data is the node that is observed, not
  // the top node whose matrix changed.
  QCOMPARE(middleEvents.Records[0].CallData, static_cast<void*>(middle.GetPointer()));
  QCOMPARE(modelEvents.Count(vtkKivoTransformableNode::TransformModifiedEvent), 1);
  QCOMPARE(modelEvents.Records[0].CallData, static_cast<void*>(model.GetPointer()));

  double local[3] = { 1.0, 2.0, 3.0 };
  double world[3];
  model->TransformPointToWorld(local, world);
  double expected[4] = { 1.0, 2.0, 3.0, 1.0 };
  // The middle node was never given a matrix and acts as the identity, so the top matrix alone
  // takes the model to world.
  ObliqueMatrix()->MultiplyPoint(expected, expected);
  QVERIFY(NearPoint(world, expected));
  double back[3];
  model->TransformPointFromWorld(world, back);
  QVERIFY(NearPoint(back, local));

  // Moving a node to another parent is a transform change too.
  modelEvents.Records.clear();
  // As the middle node is the identity, the model's place in world stays the same here. The event
  // follows from the change of parent, not from a comparison of matrices.
  model->SetAndObserveTransformNodeID(top->GetID());
  QCOMPARE(modelEvents.Count(vtkKivoTransformableNode::TransformModifiedEvent), 1);
}

//----------------------------------------------------------------------------
void vtkKivoTransformNodeTest::nonLinearTransformsMakeTheChainNonLinear()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLinearTransformNode> linear;
  vtkNew<vtkKivoBSplineTransformNode> bspline;
  scene->AddNode(linear);
  scene->AddNode(bspline);
  vtkNew<vtkBSplineTransform> deformation;
  // The control points span -10 to 20 in R, -20 to 10 in A and 5 to 35 in S, so the point tested
  // below lies among them.
  deformation->SetCoefficientData(VectorGrid(-10.0, 10.0));
  // Stored as the transform from parent. The transform to parent, needed on the way to world, is
  // therefore its inverse.
  bspline->SetAndObserveTransformFromParent(deformation);
  linear->SetMatrixTransformToParent(ObliqueMatrix());
  bspline->SetAndObserveTransformNodeID(linear->GetID());

  QCOMPARE(bspline->IsLinear(), 0);
  QCOMPARE(bspline->IsTransformToWorldLinear(), 0);
  // Linearity is judged along the path upwards from the node: the B-spline below does not affect
  // its parent, while the path from the B-spline to that parent is already non-linear.
  QCOMPARE(linear->IsTransformToWorldLinear(), 1);
  QCOMPARE(bspline->IsTransformToNodeLinear(linear), 0);
  // Recognizable values to show that a failed request returns 0 and leaves the caller's matrix
  // exactly as it was.
  auto untouched = Matrix({ 7, 0, 0, 0, 0, 7, 0, 0, 0, 0, 7, 0, 0, 0, 0, 1 });
  vtkNew<vtkMatrix4x4> matrix;
  matrix->DeepCopy(untouched);
  QCOMPARE(bspline->GetMatrixTransformToWorld(matrix), 0);
  QVERIFY(Near(matrix, untouched, 0.0));

  // To world: the inverse of the deformation, then the linear transform.
  vtkNew<vtkGeneralTransform> toWorld;
  bspline->GetTransformToWorld(toWorld);
  double point[3] = { 3.0, -4.0, 12.0 };
  double world[3];
  toWorld->TransformPoint(point, world);
  double local[3];
  // VTK finds the inverse of a deformation by iteration, so the points are compared to 1e-4 and
  // not to the tighter default.
  deformation->GetInverse()->TransformPoint(point, local);
  double expected[4] = { local[0], local[1], local[2], 1.0 };
  ObliqueMatrix()->MultiplyPoint(expected, expected);
  QVERIFY(NearPoint(world, expected, 1e-4));
  vtkNew<vtkGeneralTransform> fromWorld;
  bspline->GetTransformFromWorld(fromWorld);
  double back[3];
  fromWorld->TransformPoint(world, back);
  QVERIFY(NearPoint(back, point, 1e-4));
}

//----------------------------------------------------------------------------
void vtkKivoTransformNodeTest::hardeningMovesModelsAndVolumesIntoWorld_data()
{
  // The one flag selects both the kind of transform and the results expected after hardening.
  QTest::addColumn<bool>("linear");
  QTest::newRow("linear transform folds into the data") << true;
  QTest::newRow("displacement grid moves points and resamples voxels") << false;
}

void vtkKivoTransformNodeTest::hardeningMovesModelsAndVolumesIntoWorld()
{
  QFETCH(bool, linear);
  vtkNew<vtkKivoScene> scene;
  // Held by the base class, since the two branches create different node classes.
  vtkSmartPointer<vtkKivoTransformNode> transform;
  if (linear)
  {
    transform = vtkSmartPointer<vtkKivoLinearTransformNode>::New();
    transform->SetMatrixTransformToParent(ObliqueMatrix());
  }
  else
  {
    // Every point moves 2 mm towards R (a uniform displacement field).
    vtkNew<vtkImageData> displacements;
    // Eight nodes, 200 mm apart from -100 to 100, enclose the model points. As all of them carry
    // the same vector, interpolation gives 2 mm everywhere between them.
    displacements->SetDimensions(2, 2, 2);
    displacements->SetOrigin(-100, -100, -100);
    displacements->SetSpacing(200, 200, 200);
    displacements->AllocateScalars(VTK_DOUBLE, 3);
    for (int i = 0; i < 8; ++i)
    {
      double* vector = static_cast<double*>(displacements->GetScalarPointer()) + 3 * i;
      vector[0] = 2.0;
      vector[1] = vector[2] = 0.0;
    }
    vtkNew<vtkGridTransform> grid;
    grid->SetDisplacementGridData(displacements);
    transform = vtkSmartPointer<vtkKivoGridTransformNode>::New();
    transform->SetAndObserveTransformToParent(grid);
  }
  scene->AddNode(transform);

  vtkNew<vtkKivoModelNode> model;
  model->SetAndObservePolyData(Points({ { 0, 0, 0 }, { 10, -5, 3 } }));
  vtkNew<vtkKivoScalarVolumeNode> volume;
  vtkNew<vtkImageData> image;
  image->SetDimensions(6, 1, 1);
  image->AllocateScalars(VTK_SHORT, 1);
  for (int i = 0; i < 6; ++i)
  {
    *static_cast<short*>(image->GetScalarPointer(i, 0, 0)) = static_cast<short>(10 * i);
  }
  volume->SetAndObserveImageData(image);
  volume->SetSpacing(1.0, 1.0, 1.0);
  // The casts give both entries one common type, which the braced list needs for the loop. The
  // transform is already in the scene at this point, so it has an ID to refer to.
  for (vtkKivoTransformableNode* node : { static_cast<vtkKivoTransformableNode*>(model),
                                          static_cast<vtkKivoTransformableNode*>(volume) })
  {
    scene->AddNode(node);
    QVERIFY(node->SetAndObserveTransformNodeID(transform->GetID()));
  }
  // Taken before hardening, as the link to the transform is gone afterwards. Each world position
  // is the reference for the point stored in the model later.
  double worldBefore[2][3];
  for (int i = 0; i < 2; ++i)
  {
    model->TransformPointToWorld(model->GetPolyData()->GetPoint(i), worldBefore[i]);
  }
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);

  // Afterwards neither node may refer to the transform any more, or it would be applied a second
  // time on top of the changed data.
  QVERIFY(model->HardenTransform());
  QVERIFY(volume->HardenTransform());
  QVERIFY(model->GetTransformNodeID() == nullptr);
  QVERIFY(volume->GetTransformNodeID() == nullptr);
  for (int i = 0; i < 2; ++i)
  {
    // Model points are single precision.
    QVERIFY(NearPoint(model->GetPolyData()->GetPoint(i), worldBefore[i], 1e-4));
  }
  vtkNew<vtkMatrix4x4> hardened;
  volume->GetIJKToRASMatrix(hardened);
  if (linear)
  {
    // A linear transform only goes into the geometry, on the left of the old IJK to RAS matrix.
    // The voxels are not resampled: voxel 3 still holds 10 * 3 = 30.
    QVERIFY(Near(hardened, Product(ObliqueMatrix(), ijkToRAS)));
    QCOMPARE(volume->GetImageData()->GetScalarComponentAsDouble(3, 0, 0, 0), 30.0);
  }
  else
  {
    // Same grid, voxel values moved two voxels towards R (the edge keeps the background).
    QVERIFY(Near(hardened, ijkToRAS, 0.0));
    // With 1 mm spacing a shift of 2 mm is two voxels. Voxel 3 now shows what voxel 1 held, 10 *
    // 1, and voxel 5 what voxel 3 held, 10 * 3.
    QCOMPARE(volume->GetImageData()->GetScalarComponentAsDouble(3, 0, 0, 0), 10.0);
    QCOMPARE(volume->GetImageData()->GetScalarComponentAsDouble(5, 0, 0, 0), 30.0);
  }
}

//----------------------------------------------------------------------------
void vtkKivoTransformNodeTest::hardeningATransformNodeKeepsWorldPositions()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLinearTransformNode> parent, child;
  scene->AddNode(parent);
  scene->AddNode(child);
  parent->SetMatrixTransformToParent(ObliqueMatrix());
  // A quarter turn about R with a shift of 5. It does not commute with the oblique parent, so a
  // product in the wrong order would be noticed.
  auto childMatrix = Matrix({ 1, 0, 0, 5, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1 });
  child->SetMatrixTransformToParent(childMatrix);
  child->SetAndObserveTransformNodeID(parent->GetID());
  QVERIFY(child->HardenTransform());
  vtkNew<vtkMatrix4x4> result;
  child->GetMatrixTransformToParent(result);
  // Hardening multiplies the parent's matrix into the child's own from the left. The child must
  // then have no parent, so its transform to parent is also its transform to world.
  QVERIFY(Near(result, Product(ObliqueMatrix(), childMatrix)));
  QVERIFY(child->GetParentTransformNode() == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoTransformNodeTest::linearTransformFilesRoundTripAndOpenInITK_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::newRow("ITK text .tfm") << "linear.tfm";
  // The folder "sub" does not exist in the fresh temporary folder, so this row also needs the
  // write to create it.
  QTest::newRow("ITK text .txt") << "sub/linear.txt";
  QTest::newRow("HDF5 .h5") << "linear.h5";
}

void vtkKivoTransformNodeTest::linearTransformFilesRoundTripAndOpenInITK()
{
  QFETCH(QString, fileName);
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  vtkNew<vtkKivoLinearTransformNode> transform;
  scene->AddNode(transform);
  transform->SetMatrixTransformToParent(ObliqueMatrix());
  QVERIFY(transform->AddDefaultStorageNode(fileName.toUtf8().constData()));
  QCOMPARE(transform->GetStorageNode()->WriteData(transform), 1);

  vtkNew<vtkKivoLinearTransformNode> read;
  scene->AddNode(read);
  // The storage node of the first transform reads into a second node, so the matrix compared below
  // can only come from the file.
  QCOMPARE(transform->GetStorageNode()->ReadData(read), 1);
  vtkNew<vtkMatrix4x4> matrix;
  QCOMPARE(read->GetMatrixTransformToParent(matrix), 1);
  // The tight tolerance also checks that the text formats write enough digits for double
  // precision.
  QVERIFY(Near(matrix, ObliqueMatrix(), 1e-12));

  // ITK sees the transform from parent, in LPS.
  auto reader = itk::TransformFileReaderTemplate<double>::New();
  reader->SetFileName(Path(folder, fileName.toUtf8().constData()));
  reader->Update();
  QCOMPARE(reader->GetTransformList()->size(), size_t(1));
  auto* itkTransform =
    dynamic_cast<itk::Transform<double, 3, 3>*>(reader->GetTransformList()->front().GetPointer());
  QVERIFY(itkTransform);
  QCOMPARE(std::string(itkTransform->GetTransformTypeAsString()),
           std::string("AffineTransform_double_3_3"));
  // From the right: LPS to RAS, then parent to node, then back to LPS. The sign change diag(-1,
  // -1, 1) is its own inverse, so the same matrix stands on both sides. Its effect is to flip the
  // sign of entries that link S with R or A, and of the first two translation values.
  auto fromParentLPS =
    Product(Matrix({ -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 }),
            Product(Inverse(ObliqueMatrix()),
                    Matrix({ -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 })));
  itk::Point<double, 3> p;
  p[0] = 4.0;
  p[1] = -6.0;
  p[2] = 9.0;
  itk::Point<double, 3> q = itkTransform->TransformPoint(p);
  double expected[4] = { 4.0, -6.0, 9.0, 1.0 };
  fromParentLPS->MultiplyPoint(expected, expected);
  double mapped[3] = { q[0], q[1], q[2] };
  QVERIFY(NearPoint(mapped, expected, 1e-9));
}

//----------------------------------------------------------------------------
void vtkKivoTransformNodeTest::nonLinearTransformFilesRoundTrip_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<bool>("bspline");
  QTest::newRow("B-spline in HDF5") << "bspline.h5" << true;
  // The same deformation is written in both formats; the flag must agree with the kind of
  // transform, as it decides which branch builds it.
  QTest::newRow("B-spline in ITK text") << "bspline.tfm" << true;
  QTest::newRow("displacement grid in HDF5") << "grid.h5" << false;
}

void vtkKivoTransformNodeTest::nonLinearTransformFilesRoundTrip()
{
  QFETCH(QString, fileName);
  QFETCH(bool, bspline);
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  vtkSmartPointer<vtkKivoTransformNode> transform;
  if (bspline)
  {
    auto deformation = vtkSmartPointer<vtkBSplineTransform>::New();
    // The border mode matters for points near the edge: a cubic B-spline uses four control points
    // per axis, and for (-11, -12, 9) one of them lies beyond the grid on each axis.
    deformation->SetBorderModeToZero();
    deformation->SetCoefficientData(VectorGrid(-15.0, 10.0));
    transform = vtkSmartPointer<vtkKivoBSplineTransformNode>::New();
    transform->SetAndObserveTransformFromParent(deformation);
  }
  else
  {
    auto deformation = vtkSmartPointer<vtkGridTransform>::New();
    // Linear interpolation is set openly because the comparison below depends on how values
    // between the grid nodes are found. For example (0, -5, 17) is at grid position (1.5, 1.5,
    // 1.2), gets the displacement (0.85, -0.375, -0.05) and ends at (0.85, -5.375, 16.95).
    deformation->SetInterpolationModeToLinear();
    deformation->SetDisplacementGridData(VectorGrid(-15.0, 10.0));
    transform = vtkSmartPointer<vtkKivoGridTransformNode>::New();
    transform->SetAndObserveTransformFromParent(deformation);
  }
  scene->AddNode(transform);
  QVERIFY(transform->AddDefaultStorageNode(fileName.toUtf8().constData()));
  QCOMPARE(transform->GetStorageNode()->WriteData(transform), 1);

  vtkSmartPointer<vtkKivoNode> read;
  // CreateNodeInstance hands over a new reference. TakeReference adopts it without counting once
  // more, which a plain assignment would do and so leak the node.
  read.TakeReference(transform->CreateNodeInstance());
  scene->AddNode(read);
  auto* readTransform = vtkKivoTransformNode::SafeDownCast(read);
  QCOMPARE(transform->GetStorageNode()->ReadData(readTransform), 1);
  QCOMPARE(readTransform->IsLinear(), 0);
  // The file holds the transform from parent, so that is the direction the node must keep after
  // reading; the other one is derived.
  QVERIFY(!readTransform->IsTransformToParentStored());
  for (const auto& point :
       { std::array<double, 3>{ 0.0, -5.0, 17.0 }, std::array<double, 3>{ 4.5, 1.5, 20.5 },
         std::array<double, 3>{ -11.0, -12.0, 9.0 } })
  {
    double original[3];
    double roundTripped[3];
    transform->GetTransformFromParent()->TransformPoint(point.data(), original);
    readTransform->GetTransformFromParent()->TransformPoint(point.data(), roundTripped);
    QVERIFY2(NearPoint(original, roundTripped, 1e-9), QString("(%1 %2 %3) became (%4 %5 %6)")
                                                        .arg(original[0])
                                                        .arg(original[1])
                                                        .arg(original[2])
                                                        .arg(roundTripped[0])
                                                        .arg(roundTripped[1])
                                                        .arg(roundTripped[2])
                                                        .toUtf8()
                                                        .constData());
    // Guards the comparison above: if both transforms moved nothing, they would agree without
    // proving anything.
    QVERIFY(!NearPoint(original, point.data(), 1e-3));
  }
}

//----------------------------------------------------------------------------
void vtkKivoTransformNodeTest::unwritableAndUnreadableTransformsAreReported()
{
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());

  // A deformation known only towards the parent cannot be stored as ITK expects.
  vtkNew<vtkKivoBSplineTransformNode> bspline;
  scene->AddNode(bspline);
  vtkNew<vtkBSplineTransform> deformation;
  deformation->SetCoefficientData(VectorGrid(0.0, 5.0));
  // The opposite direction from the round trip test above, where the same kind of transform is set
  // from parent and can be written.
  bspline->SetAndObserveTransformToParent(deformation);
  bspline->AddDefaultStorageNode("toParent.h5");
  vtkKivoStorageNode* storage = bspline->GetStorageNode();
  vtkNew<vtkKivoMessageCollection> messages;
  messages->AddObservedObject(storage);
  // The failure must show in three ways: the return value 0, exactly one error on the storage
  // node, and no file left behind.
  QCOMPARE(storage->WriteData(bspline), 0);
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
  QVERIFY(!QFile::exists(QString::fromStdString(Path(folder, "toParent.h5"))));

  // A damaged file leaves the node as it was.
  QFile damaged(QString::fromStdString(Path(folder, "damaged.tfm")));
  QVERIFY(damaged.open(QIODevice::WriteOnly));
  // A three-dimensional affine transform has 12 parameters, nine for the matrix and three for the
  // translation. Only five are written, so the header is valid but the content cannot be used.
  damaged.write(
    "#Insight Transform File V1.0\n#Transform 0\nTransform: AffineTransform_double_3_3\n"
    "Parameters: 1 0 0 0 1\n");
  damaged.close();
  vtkNew<vtkKivoLinearTransformNode> linear;
  scene->AddNode(linear);
  linear->SetMatrixTransformToParent(ObliqueMatrix());
  storage->SetFileName("damaged.tfm");
  // Drops the error from the failed write, so that the count of 1 below belongs to the read alone.
  messages->ClearMessages();
  vtkKivoEventRecorder recorder;
  recorder.Observe(linear);
  QCOMPARE(storage->ReadData(linear), 0);
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
  QVERIFY(QString::fromStdString(messages->GetNthMessageText(0)).contains("damaged.tfm"));
  vtkNew<vtkMatrix4x4> matrix;
  linear->GetMatrixTransformToParent(matrix);
  QVERIFY(Near(matrix, ObliqueMatrix(), 0.0));
  // No event at all means the node was not changed and then put back; observers never see a
  // half-read state.
  QVERIFY(recorder.Records.empty());
}

//----------------------------------------------------------------------------
void vtkKivoTransformNodeTest::copyAndSceneFileKeepTheTransform()
{
  vtkNew<vtkKivoLinearTransformNode> source;
  source->SetMatrixTransformToParent(ObliqueMatrix());

  vtkNew<vtkKivoLinearTransformNode> deep, shallow;
  // A deep copy gets its own transform object. The shallow one shares the object with the source,
  // so editing it through one node would change the other as well.
  deep->CopyContent(source, true);
  shallow->CopyContent(source, false);
  QVERIFY(deep->GetTransformToParent() != source->GetTransformToParent());
  QVERIFY(shallow->GetTransformToParent() == source->GetTransformToParent());
  vtkNew<vtkMatrix4x4> matrix;
  deep->GetMatrixTransformToParent(matrix);
  QVERIFY(Near(matrix, ObliqueMatrix(), 0.0));

  vtkNew<vtkXMLDataElement> element;
  source->WriteXML(element);
  vtkNew<vtkKivoLinearTransformNode> read;
  read->ReadXMLAttributes(element);
  read->GetMatrixTransformToParent(matrix);
  // Zero tolerance: the attribute text has to carry every double without loss.
  QVERIFY(Near(matrix, ObliqueMatrix(), 0.0));
}

// This form of the macro creates no application object, so nothing here may depend on an event
// loop. The moc output is included below because the class with Q_OBJECT is declared in a source
// file, not in a header.
QTEST_APPLESS_MAIN(vtkKivoTransformNodeTest)
#include "vtkKivoTransformNodeTest.moc"
