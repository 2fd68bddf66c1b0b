// The markups displayable manager in the application's layout: the Red slice view beside the
// 3D view "1", on the application's scene, with the subject-hierarchy plug-in logic whose
// prepared view menu the test receives instead of it being shown.

#include "vtkKivoMarkupsDisplayableManager.h"

#include "qOrvexSubjectHierarchyPluginLogic.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "qOrvexApplication.h"
#include "qOrvexLayoutManager.h"

#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"
#include "qKivoThreeDView.h"
#include "qKivoThreeDWidget.h"

#include "vtkKivoAbstractSliceViewDisplayableManager.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoLayoutLogic.h"
#include "vtkKivoLayoutNode.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsLineNode.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoSliceViewDisplayableManagerFactory.h"
#include "vtkKivoThreeDViewDisplayableManagerFactory.h"
#include "vtkKivoViewNode.h"
#include "vtkOrvexMarkupsLogic.h"

#include <QMenu>
#include <QVTKOpenGLNativeWidget.h>

#include <vtkMatrix4x4.h>
#include <vtkRenderer.h>

#include <cmath>

namespace
{
/// Arrangement of the test: the Red slice view beside the 3D view "1".
const int RedAndThreeDLayout = 601;

// The tests need the application's own scene, logic and layout, so the object is fetched anew at
// each use and not kept.
qOrvexApplication* app()
{
  return qOrvexApplication::application();
}

/// A right click at a device pixel (origin bottom left) of a view's render widget.
void RightClick(QVTKOpenGLNativeWidget* widget, const QPoint& device)
{
  const double ratio = widget->devicePixelRatioF();
  // Qt counts logical pixels from the top left, so y is flipped in device pixels and then both are
  // divided by the ratio. With a ratio of 2 and a widget 400 high, device (100, 199) becomes x =
  // 100 / 2 = 50 and y = (800 - 1 - 199) / 2 = 300.
  const QPoint position(
    static_cast<int>(std::lround(device.x() / ratio)),
    static_cast<int>(std::lround((widget->height() * ratio - 1 - device.y()) / ratio)));
  // Press and release go to the same position, so this is a click and not a right-button drag.
  QTest::mousePress(widget, Qt::RightButton, Qt::NoModifier, position);
  QTest::mouseRelease(widget, Qt::RightButton, Qt::NoModifier, position);
}
} // namespace

// The tests share one set-up: initTestCase wires the scene, the logics and the layout once, and
// cleanupTestCase takes them down. Each test adds its own markups node and removes it at its end,
// so that the next one, or the next data row, finds no leftover line or list in the views.
class vtkKivoMarkupsDisplayableManagerInLayoutTest : public QObject
{
  Q_OBJECT

  vtkKivoScene* Scene = nullptr;
  QScopedPointer<qOrvexSubjectHierarchyPluginLogic> Logic;
  vtkNew<vtkOrvexMarkupsLogic> MarkupsLogic;
  QScopedPointer<QWidget> Viewport;
  // Made in initTestCase on top of Viewport; the application also holds it until cleanupTestCase.
  qOrvexLayoutManager* LayoutManager = nullptr;
  // Created with new and registered with the plug-in handler; the test itself never deletes it. It
  // records the items a menu was prepared for and the data of the last event.
  qOrvexSubjectHierarchyTestingPlugin* Markups = nullptr;
  // Raised by the view menu runner, and set back to 0 by the test that reads it.
  int MenusShown = 0;

  vtkKivoSliceNode* redNode() const
  {
    // The ID follows from the singleton tag "Red" in the layout description; changing the tag
    // there would make this return null.
    return vtkKivoSliceNode::SafeDownCast(this->Scene->GetNodeByID("vtkKivoSliceNodeRed"));
  }
  vtkKivoViewNode* threeDNode() const
  {
    return vtkKivoViewNode::SafeDownCast(this->Scene->GetNodeByID("vtkKivoViewNode1"));
  }

private Q_SLOTS:
  void initTestCase();
  void cleanupTestCase();
  void rightClickOnAPointConcernsItsItem_data();
  void rightClickOnAPointConcernsItsItem();
  void placingInTheRedView();
};

//-----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayableManagerInLayoutTest::initTestCase()
{
  this->Scene = app()->kivoScene();
  QVERIFY(qOrvexTestingRestartHandler(this->Scene));
  // As the Markups module does: the manager's class made known to both factories, the logic
  // on the scene and known to the application logic.
  vtkOrvexMarkupsModuleKivoDisplayableManager_AutoInit_Construct();
  // Both registrations come before the layout manager is made, so that the views it creates can be
  // given the markups manager from the start.
  vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->RegisterDisplayableManager(
    "vtkKivoMarkupsDisplayableManager");
  vtkKivoThreeDViewDisplayableManagerFactory::GetInstance()->RegisterDisplayableManager(
    "vtkKivoMarkupsDisplayableManager");

  // One view action of its own, so that its menu is never empty.
  this->Markups =
    new qOrvexSubjectHierarchyTestingPlugin("Markups", { { "vtkKivoMarkupsNode", 0.7 } }, 1);
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  handler->registerPlugin(this->Markups);
  this->Logic.reset(new qOrvexSubjectHierarchyPluginLogic);
  handler->setPluginLogic(this->Logic.data());
  this->Logic->setKivoScene(this->Scene);
  // The runner only counts. A menu really run would wait for a choice that nobody makes, and the
  // test would hang.
  this->Logic->setViewMenuRunner([this](QMenu*) { ++this->MenusShown; });
  // After the plug-in logic, which must see each new markups node before the markups logic
  // gives it its display node.
  this->MarkupsLogic->SetKivoScene(this->Scene);
  app()->applicationLogic()->SetModuleLogic("Markups", this->MarkupsLogic);

  this->Viewport.reset(new QWidget);
  this->Viewport->resize(800, 400);
  this->LayoutManager = new qOrvexLayoutManager(this->Viewport.data());
  this->LayoutManager->setKivoScene(this->Scene);
  app()->setLayoutManager(this->LayoutManager);
  // The description has to be known to the layout node before setLayout asks for it by number.
  this->LayoutManager->layoutLogic()->GetLayoutNode()->AddLayoutDescription(
    RedAndThreeDLayout,
    "<layout type=\"horizontal\">"
    "<item><view class=\"vtkKivoSliceNode\" singletontag=\"Red\"/></item>"
    "<item><view class=\"vtkKivoViewNode\" singletontag=\"1\"/></item></layout>");
  this->LayoutManager->setLayout(RedAndThreeDLayout);
  this->Viewport->show();
  // The clicks need views that are on the screen and have their real size, so the set-up waits for
  // the window.
  QVERIFY(QTest::qWaitForWindowExposed(this->Viewport.data()));
  // The tests use both nodes without checking them, so a layout that failed to create its views
  // stops the run here.
  QVERIFY(this->redNode());
  QVERIFY(this->threeDNode());
}

void vtkKivoMarkupsDisplayableManagerInLayoutTest::cleanupTestCase()
{
  // The application must let go of the layout manager before the viewport that it was built on is
  // destroyed.
  app()->setLayoutManager(nullptr);
  this->Viewport.reset();
  this->Logic.reset();
  // The application logic drops its reference and the markups logic leaves the scene before the
  // scene is emptied, so the logic does not follow the removal of the nodes.
  app()->applicationLogic()->SetModuleLogic("Markups", nullptr);
  this->MarkupsLogic->SetKivoScene(nullptr);
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  // The scene belongs to the application, so it is emptied and not deleted.
  this->Scene->Clear(0);
}

//-----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayableManagerInLayoutTest::rightClickOnAPointConcernsItsItem_data()
{
  QTest::addColumn<QString>("view");
  QTest::newRow("Red slice view") << "Red";
  QTest::newRow("3D view") << "3D";
}

// Draws a line with two points, works out where its second point appears in the chosen view,
// right-clicks there and compares what reached the plug-in. Both branches must deliver a device
// pixel counted from the bottom left, as RightClick expects.
void vtkKivoMarkupsDisplayableManagerInLayoutTest::rightClickOnAPointConcernsItsItem()
{
  QFETCH(QString, view);
  vtkSmartPointer<vtkKivoMarkupsNode> line =
    this->MarkupsLogic->AddNewMarkupsNode("vtkKivoMarkupsLineNode", "L", this->Scene);
  QVERIFY(line);
  line->AddControlPoint(vtkVector3d(-20.0, 10.0, 0.0));
  line->AddControlPoint(vtkVector3d(20.0, 10.0, 0.0));
  const vtkIdType item = this->Scene->GetSubjectHierarchyNode()->GetItemByDataNode(line);
  QVERIFY(item);
  // The plug-in and the counter outlive a data row; without the reset the second row would find
  // the first row's item and count 2 menus.
  this->Markups->ShownFor.clear();
  this->MenusShown = 0;

  // The second control point, which is why index 1 is expected below. The two points lie 40 apart,
  // so the click cannot well be taken for the other one.
  const double point[3] = { 20.0, 10.0, 0.0 };
  QPoint pixel;
  QVTKOpenGLNativeWidget* widget = nullptr;
  vtkKivoAbstractViewNode* viewNode = nullptr;
  if (view == "Red")
  {
    qKivoSliceView* sliceView = this->LayoutManager->sliceWidget("Red")->sliceView();
    // Rendered after the line was added, so that the view is up to date when the click arrives.
    sliceView->forceRender();
    double xyz[3];
    vtkKivoAbstractSliceViewDisplayableManager::ConvertRASToXYZ(this->redNode(), point, xyz);
    // Only x and y matter for the click; the third value is the position across the slices.
    pixel = QPoint(static_cast<int>(std::lround(xyz[0])), static_cast<int>(std::lround(xyz[1])));
    widget = sliceView->VTKWidget();
    viewNode = this->redNode();
  }
  else
  {
    qKivoThreeDView* threeDView = this->LayoutManager->threeDWidget(0)->threeDView();
    // Brings the line into the camera's view; otherwise the point could project outside the widget
    // and the click would miss it.
    threeDView->resetCamera();
    threeDView->forceRender();
    vtkRenderer* renderer = threeDView->renderer();
    // The renderer projects through its own state: the world point is stored, converted with the
    // current camera and read back in display pixels. The camera must therefore not move between
    // here and the click.
    renderer->SetWorldPoint(point[0], point[1], point[2], 1.0);
    renderer->WorldToDisplay();
    double display[3];
    renderer->GetDisplayPoint(display);
    pixel =
      QPoint(static_cast<int>(std::lround(display[0])), static_cast<int>(std::lround(display[1])));
    widget = threeDView->VTKWidget();
    viewNode = this->threeDNode();
  }
  RightClick(widget, pixel);

  QCOMPARE(this->MenusShown, 1);
  // The whole list is compared, so a second call or a call for another item fails as well.
  QCOMPARE(this->Markups->ShownFor, QList<vtkIdType>{ item });
  const QVariantMap data = this->Markups->LastEventData;
  QCOMPARE(data.value("ComponentType").toInt(),
           int(vtkKivoMarkupsDisplayNode::ComponentControlPoint));
  QCOMPARE(data.value("ComponentIndex").toInt(), 1);
  QCOMPARE(data.value("ViewNodeID").toString(), QString(viewNode->GetID()));
  // Compared with the exact coordinates: the event must carry the control point's own position,
  // not one worked out from the rounded pixel.
  QCOMPARE(data.value("WorldPosition").toList(), (QVariantList{ 20.0, 10.0, 0.0 }));
  this->Scene->RemoveNode(line);
}

// Places one point with a left click and checks that it lies where the slice node's own matrix
// maps the clicked pixel.
void vtkKivoMarkupsDisplayableManagerInLayoutTest::placingInTheRedView()
{
  // The test selects no list for placing; that the click lands in this one rests on the markups
  // logic having made the new node the target.
  vtkSmartPointer<vtkKivoMarkupsNode> list =
    this->MarkupsLogic->AddNewMarkupsNode("vtkKivoMarkupsFiducialNode", "F", this->Scene);
  vtkKivoInteractionNode* interaction = app()->applicationLogic()->GetInteractionNode();
  // Without persistence a single placed point ends the place mode, which the check for
  // ViewTransform below relies on.
  interaction->SetPlaceModePersistence(0);
  interaction->SetCurrentInteractionMode(vtkKivoInteractionNode::Place);
  QVTKOpenGLNativeWidget* widget =
    this->LayoutManager->sliceWidget("Red")->sliceView()->VTKWidget();
  // Off the centre in both directions: in the exact middle, a forgotten flip of y would go
  // unnoticed.
  const QPoint click(widget->width() / 3, widget->height() / 4);
  QTest::mouseMove(widget, click);
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, click);
  QCOMPARE(list->GetNumberOfDefinedControlPoints(), 1);
  QCOMPARE(interaction->GetCurrentInteractionMode(), int(vtkKivoInteractionNode::ViewTransform));
  const double ratio = widget->devicePixelRatioF();
  // The click goes back to device pixels from the bottom left. With a ratio of 1 and a widget 400
  // high, a click at y = 100 gives 400 - 100 - 1 = 299.
  const double xy[4] = { click.x() * ratio, (widget->height() - click.y() - 1) * ratio, 0.0, 1.0 };
  double ras[4], placed[3];
  this->redNode()->GetXYToRAS()->MultiplyPoint(xy, ras);
  list->GetNthControlPointPositionWorld(0, placed);
  // Only the three coordinates are compared; the matrix is affine, so the fourth value stays 1 and
  // needs no division.
  for (int i = 0; i < 3; ++i)
  {
    QVERIFY2(std::abs(placed[i] - ras[i]) < 1e-6,
             qPrintable(QString("%1: %2 vs %3").arg(i).arg(placed[i]).arg(ras[i])));
  }
  this->Scene->RemoveNode(list);
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // A plain QTEST_MAIN would not do, since app() has to return a running qOrvexApplication.
  return qOrvexTestingExecInGUIApplication<vtkKivoMarkupsDisplayableManagerInLayoutTest>(argc,
                                                                                         argv);
}

#include "vtkKivoMarkupsDisplayableManagerInLayoutTest.moc"
