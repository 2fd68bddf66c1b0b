/*
 * Tests a navigation thumbnail that takes its background from a view node and its props from a
 * renderer it listens to, with scene events telling it when to update. The tests switch nodes,
 * scenes and batch states under the view, then check its state, the observers it holds, the number
 * of its updates and the pixels it draws. VTK output is collected around each test function, so an
 * unexpected warning fails a test whose own checks pass.
 */
#include "qKivoNavigationView.h"

#include "qKivoThreeDViewTesting.h"
#include "qKivoWidget.h"
#include "qKivoWidgetsTesting.h"

#include "ctkVTKViewTestUtilities.h"
#include "halvaneVTKOutputCollector.h"

#include <QTest>

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoViewNode.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkSphereSource.h>

using qKivoWidgetsTesting::observationsOf;

namespace
{
// Expected colours are built from the same doubles that the node is given, so they are not cut to
// 8 bits before the comparison.
QColor rgb(double r, double g, double b)
{
  return QColor::fromRgbF(r, g, b, 1.0);
}

// The actor holds its mapper and the mapper its pipeline, so the returned pointer is enough to
// keep the whole chain alive. The x position sets several spheres apart.
vtkSmartPointer<vtkActor> sphereActor(double x)
{
  vtkNew<vtkSphereSource> source;
  source->SetCenter(x, 0.0, 0.0);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(source->GetOutputPort());
  vtkSmartPointer<vtkActor> actor = vtkSmartPointer<vtkActor>::New();
  actor->SetMapper(mapper);
  return actor;
}

/// Counts the thumbnail's updates: each one starts by emptying the thumbnail's props (and
/// only an update does; the listened renderer must have props).
struct ThumbnailUpdates
{
  explicit ThumbnailUpdates(ctkVTKThumbnailView& view)
    : Props(view.renderer()->GetViewProps())
  {
    // The callback keeps the address of this object, so a counter must stay where it was
    // constructed.
    this->Callback->SetClientData(this);
    this->Callback->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void*)
      {
        auto* self = static_cast<ThumbnailUpdates*>(clientData);
        // Adding props modifies the collection too, but then it is not empty. An update that shows
        // two props passes through 0, 1 and 2 items and counts once.
        self->Count += self->Props->GetNumberOfItems() == 0 ? 1 : 0;
      });
    this->Tag = this->Props->AddObserver(vtkCommand::ModifiedEvent, this->Callback);
  }
  ~ThumbnailUpdates() { this->Props->RemoveObserver(this->Tag); }

  // Holds a reference of its own, so the destructor can remove the observer even if the view has
  // gone first.
  vtkSmartPointer<vtkPropCollection> Props;
  vtkNew<vtkCallbackCommand> Callback;
  unsigned long Tag = 0;
  int Count = 0;
};
} // namespace

/// The navigation thumbnail over a real scene, a real view node and a real 3D view.
class qKivoNavigationViewTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test calls init() before and cleanup() after each test function, so output from one cannot
  // fail the next.
  void init() { this->VTKOutput.clear(); }
  void cleanup() { HALVANE_VERIFY_VTK_OUTPUT(this->VTKOutput); }
  void backgroundFollowsTheViewNode();
  void aSceneWithoutTheNodeLetsItGo();
  void nodesOfABatchGiveOneUpdateAtItsEnd();
  void thumbnailShowsTheModelOfA3DView();

private:
  /// VTK errors and warnings of each test function; unexpected ones fail it.
  halvaneVTKOutputCollector VTKOutput;
};

//----------------------------------------------------------------------------
void qKivoNavigationViewTest::backgroundFollowsTheViewNode()
{
  qKivoNavigationView view;
  const double* defaultColor = vtkKivoViewNode::defaultBackgroundColor();
  QCOMPARE(view.backgroundColor(), rgb(defaultColor[0], defaultColor[1], defaultColor[2]));
  QVERIFY(view.isEnabled());
  // No node to let go: a fresh view stays enabled.
  view.setKivoViewNode(nullptr);
  QVERIFY(view.isEnabled());

  vtkNew<vtkKivoViewNode> node;
  node->SetBackgroundColor(0.1, 0.2, 0.3);
  view.setKivoViewNode(node);
  QCOMPARE(view.kivoViewNode(), node.GetPointer());
  QCOMPARE(view.backgroundColor(), rgb(0.1, 0.2, 0.3));
  QVERIFY(view.isEnabled());
  QVERIFY(ctkShowAndSettle(view, QSize(60, 60)));
  // Nothing is drawn in this thumbnail, so the middle pixel of the 60 by 60 view is plain
  // background. The tolerance of 2 covers rounding to 8 bits.
  QVERIFY(ctkSameColor(ctkReadBack(view).pixelColor(30, 30), rgb(0.1, 0.2, 0.3), 2));

  node->SetBackgroundColor(0.6, 0.5, 0.4);
  QCOMPARE(view.backgroundColor(), rgb(0.6, 0.5, 0.4));
  QVERIFY(ctkSameColor(ctkReadBack(view).pixelColor(30, 30), rgb(0.6, 0.5, 0.4), 2));

  // Setting the same node again must not add a second observer, or each change would be handled
  // twice.
  view.setKivoViewNode(node);
  QCOMPARE(observationsOf(&view, node, vtkCommand::ModifiedEvent), 1);

  view.setKivoViewNode(nullptr);
  QVERIFY(!view.kivoViewNode());
  QVERIFY(!view.isEnabled());
  // Letting go of the node disables the view but keeps the last colour. With the observer gone,
  // the change to black below has no effect.
  QCOMPARE(view.backgroundColor(), rgb(0.6, 0.5, 0.4));
  QCOMPARE(observationsOf(&view, node, vtkCommand::ModifiedEvent), 0);
  node->SetBackgroundColor(0.0, 0.0, 0.0);
  QCOMPARE(view.backgroundColor(), rgb(0.6, 0.5, 0.4));
}

//----------------------------------------------------------------------------
void qKivoNavigationViewTest::aSceneWithoutTheNodeLetsItGo()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoViewNode> node;
  scene->AddNode(node);
  qKivoNavigationView view;
  view.setKivoScene(scene);
  view.setKivoViewNode(node);
  // The same scene again: it still contains the node, so the node is kept and the scene is
  // observed once.
  view.setKivoScene(scene);
  QCOMPARE(view.kivoViewNode(), node.GetPointer());
  QCOMPARE(observationsOf(&view, scene, vtkKivoScene::NodeAddedEvent), 1);

  vtkNew<vtkKivoScene> other;
  // This scene does not contain the node, so the view drops it and moves its observers over.
  view.setKivoScene(other);
  QVERIFY(!view.kivoViewNode());
  QVERIFY(!view.isEnabled());
  QCOMPARE(observationsOf(&view, scene, vtkKivoScene::NodeAddedEvent), 0);
  QCOMPARE(observationsOf(&view, other, vtkKivoScene::EndBatchProcessEvent), 1);

  // A scene deleted under the view is never touched again.
  {
    vtkNew<vtkKivoScene> shortLived;
    view.setKivoScene(shortLived);
  }
  // The former scene was destroyed at the end of the block, so this switch must work without
  // reaching for it.
  view.setKivoScene(scene);
  QCOMPARE(observationsOf(&view, scene, vtkKivoScene::NodeRemovedEvent), 1);
}

//----------------------------------------------------------------------------
void qKivoNavigationViewTest::nodesOfABatchGiveOneUpdateAtItsEnd()
{
  vtkNew<vtkRenderer> listened;
  // The counter recognises an update by the moment the collection is empty, which needs a prop to
  // be there before and after.
  listened->AddActor(sphereActor(0.0));
  vtkNew<vtkKivoScene> scene;
  qKivoNavigationView view;
  view.setRendererToListen(listened);
  view.setKivoScene(scene);
  vtkPropCollection* shown = view.renderer()->GetViewProps();
  QCOMPARE(shown->GetNumberOfItems(), 1);
  // Created after the view is set up, so the updates caused by the setup are not counted.
  ThumbnailUpdates updates(view);

  // Outside a batch every added or removed node updates the thumbnail.
  vtkNew<vtkKivoModelNode> single;
  scene->AddNode(single);
  QCOMPARE(updates.Count, 1);
  scene->RemoveNode(single);
  QCOMPARE(updates.Count, 2);

  updates.Count = 0;
  scene->StartState(vtkKivoScene::BatchProcessState);
  // The second actor makes the delay visible: the thumbnail still shows 1 item until the batch
  // ends, then 2.
  listened->AddActor(sphereActor(10.0));
  for (int i = 0; i < 10; ++i)
  {
    vtkNew<vtkKivoModelNode> model;
    // The scene keeps the model once the local pointer goes out of scope.
    scene->AddNode(model);
  }
  QCOMPARE(updates.Count, 0);
  QCOMPARE(shown->GetNumberOfItems(), 1);
  scene->EndState(vtkKivoScene::BatchProcessState);
  QCOMPARE(updates.Count, 1);
  QCOMPARE(shown->GetNumberOfItems(), 2);

  // A scene set while it is batch processing waits for the end of the batch too.
  updates.Count = 0;
  vtkNew<vtkKivoScene> busy;
  // The batch begins before the view gets the scene, so the view has no start event to go by and
  // must look at the scene's state.
  busy->StartState(vtkKivoScene::BatchProcessState);
  view.setKivoScene(busy);
  QCOMPARE(updates.Count, 0);
  busy->EndState(vtkKivoScene::BatchProcessState);
  QCOMPARE(updates.Count, 1);
}

//----------------------------------------------------------------------------
void qKivoNavigationViewTest::thumbnailShowsTheModelOfA3DView()
{
  qKivoThreeDViewTesting::Layout layout(vtkKivoLayoutNode::KivoLayoutOneUp3DView);
  QVERIFY(layout.readSphere());
  layout.showOnlyModels(Qt::black);
  QVERIFY(layout.show());
  // Makes sure that the main view really draws the sphere, so an empty thumbnail later cannot be
  // blamed on the scene.
  qKivoThreeDViewTesting::Foreground inView(layout.readBack(), Qt::black);
  QVERIFY(inView.Count > 0);

  qKivoNavigationView thumbnail;
  thumbnail.setKivoScene(layout.Scene);
  thumbnail.setKivoViewNode(layout.node("1"));
  QCOMPARE(thumbnail.backgroundColor(), QColor(Qt::black));
  QVERIFY(ctkShowAndSettle(thumbnail, QSize(100, 100)));
  const QImage empty = ctkReadBack(thumbnail);
  // Scene and view node alone bring in the background but no props; those arrive with the renderer
  // set below.
  QCOMPARE(qKivoThreeDViewTesting::Foreground(empty, Qt::black).Count, 0);

  thumbnail.setRendererToListen(layout.widget("1")->threeDView()->renderer());
  const QImage image = ctkReadBack(thumbnail);
  image.save("navigationView.png");
  const qKivoThreeDViewTesting::Foreground sphere(image, Qt::black);
  QVERIFY2(sphere.Count > 100, qPrintable(QString::number(sphere.Count)));
  // The red, unlit sphere, whole and near the middle of the thumbnail.
  QVERIFY2(sphere.Mean.red() > 200 && sphere.Mean.green() < 60 && sphere.Mean.blue() < 60,
           qPrintable(sphere.Mean.name()));
  // The rectangle spans pixels 1 to 98 of 0 to 99, so a sphere that touches the border, and may be
  // cut off, fails.
  QVERIFY(QRect(1, 1, 98, 98).contains(sphere.Bounds));
  QVERIFY(qAbs(sphere.Centroid.x() - 50) < 10 && qAbs(sphere.Centroid.y() - 50) < 10);
}

// Written out instead of using QTEST_MAIN because the set-up has to come before the application
// object: Qt reads the attribute for shared OpenGL contexts when that object is constructed. The
// result of qExec becomes the exit code, nonzero if a test failed.
int main(int argc, char* argv[])
{
  // Set up as the application is: the thumbnail draws the 3D view's own props in its own
  // window, which needs the views' OpenGL resources shared.
  qKivoWidget::preInitializeApplication();
  QApplication application(argc, argv);
  qKivoNavigationViewTest test;
  return QTest::qExec(&test, argc, argv);
}
#include "qKivoNavigationViewTest.moc"
