/*
 * Builds a layout manager over a scene and checks which views it makes, which it shows, what it
 * signals and which windows it opens or keeps. The test functions hand a scene to the manager,
 * change the arrangement through the manager or the layout node, and read the outcome from
 * widgets, nodes and signal spies. The scene has to come before setLayout(), which has no effect
 * without a layout node. Most functions work on a LayoutFixture of their own; what they share is
 * the record of calls, which init() empties. The last three check the widget that owns its layout
 * managers.
 */
#include "qKivoLayoutManager.h"

#include "qKivoLayoutViewFactory.h"
#include "qKivoLayoutWidget.h"
#include "qKivoLayoutSliceViewFactory.h"
#include "qKivoViewTesting.h"

#include "ctkVTKViewTestUtilities.h"
#include "ctkVTKWidgetsUtils.h"
#include "halvaneVTKEventCounter.h"

#include <QApplication>
#include <QDockWidget>
#include <QFrame>
#include <QMainWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QSurfaceFormat>
#include <QTest>
#include <QToolButton>

#include <QVTKOpenGLNativeWidget.h>

#include <vtkRenderWindowInteractor.h>
#include <vtkCommand.h>
#include <vtkKivoLayoutLogic.h>
#include <vtkKivoLayoutNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSegmentationNode.h>
#include <vtkKivoSliceNode.h>
#include <vtkKivoViewNode.h>
#include <vtkNew.h>
#include <vtkRenderer.h>

// QSignalSpy keeps signal arguments as QVariants, and nodeArgument() reads the node pointer back
// with qvariant_cast, which needs this declaration. It has to stand at global scope, before its
// first use.
Q_DECLARE_METATYPE(vtkKivoAbstractViewNode*)

namespace
{
const QSize ViewportSize(320, 240);

/// Arrangement numbers of the test descriptions.
const int ExtraViewportLayout = 501;

/// A viewport with a layout manager whose test factories serve 3D and slice view nodes.
class LayoutFixture
{
public:
  // No scene is handed over here, so a test can connect its spies first and see what the first
  // setKivoScene() causes.
  LayoutFixture()
  {
    this->Viewport.resize(ViewportSize);
    this->Manager = new qKivoLayoutManager(&this->Viewport, nullptr);
    // The test factories stand in for the manager's own 3D and slice view factories.
    this->Manager->unregisterViewFactory(this->Manager->kivoViewFactory("vtkKivoViewNode"));
    this->Manager->unregisterViewFactory(this->Manager->kivoViewFactory("vtkKivoSliceNode"));
    // Both factories are made without a parent. The manager adopts such factories when they are
    // registered and deletes them with itself, so the fixture never deletes them.
    this->ThreeDFactory = new qKivoTestViewFactory("vtkKivoViewNode");
    this->SliceFactory = new qKivoTestViewFactory("vtkKivoSliceNode");
    // The first factory registered for a class serves it. If the manager's own factories were
    // still registered at this point, they would make the views and these two would stay empty.
    this->Manager->registerViewFactory(this->ThreeDFactory);
    this->Manager->registerViewFactory(this->SliceFactory);
  }
  // The body runs before the members are destroyed, so the manager goes while the viewport and the
  // scene still exist. A test that deletes the manager itself must set the pointer to null, which
  // makes this a no-op.
  ~LayoutFixture() { delete this->Manager; }

  // Needed only by tests that depend on real painting, mouse clicks or isVisible(). It gives false
  // when the window is not exposed within Qt's default timeout, so callers wrap it in QVERIFY.
  bool showViewport()
  {
    this->Viewport.show();
    return QTest::qWaitForWindowExposed(&this->Viewport);
  }
  // Asked from the logic at each call instead of being kept, because another scene brings another
  // layout node.
  vtkKivoLayoutNode* layoutNode() const { return this->Manager->layoutLogic()->GetLayoutNode(); }
  // Looks in the fixture's own scene, even after the manager was given another one. A node of
  // another class gives null through SafeDownCast.
  vtkKivoAbstractViewNode* view(const char* id) const
  {
    return vtkKivoAbstractViewNode::SafeDownCast(this->Scene->GetNodeByID(id));
  }
  // Null when the node has no widget, for example after the window holding its view was deleted
  // while the node stayed in the scene.
  QWidget* widget(const char* id) const { return this->Manager->viewWidget(this->view(id)); }
  /// Whether the view of that node is shown and its node mapped in the layout.
  bool shown(const char* id) const
  {
    QWidget* widget = this->widget(id);
    // isVisibleTo() asks whether the widget would show if the viewport did, so the viewport need
    // not be on screen. For a view in a separate window the walk up the parents ends at that
    // window, which then must not be hidden. Widget and node have to agree: a visible widget with
    // an unmapped node does not count.
    return widget && widget->isVisibleTo(&this->Viewport) && this->view(id)->GetMappedInLayout();
  }
  /// Adds a description under a new arrangement number.
  void addDescription(int layout, const QString& description)
  {
    // Call it after setKivoScene(), since the description goes into the layout node. The UTF-8
    // bytes live only until the end of this statement. Adding a description does not show it;
    // setLayout() with its number does.
    this->layoutNode()->AddLayoutDescription(layout, description.toUtf8().constData());
  }

  // The scene goes last: the manager and the widgets let go of it first.
  vtkNew<vtkKivoScene> Scene;
  QWidget Viewport;
  // Owned by the fixture and deleted in its destructor.
  qKivoLayoutManager* Manager = nullptr;
  // Borrowed from the manager, like SliceFactory: both pointers dangle once the manager is
  // deleted.
  qKivoTestViewFactory* ThreeDFactory = nullptr;
  qKivoTestViewFactory* SliceFactory = nullptr;
};

// The views of the arrangement 3, top row first and left to right in each row. The placement test
// relies on these indices: 0 and 1 share a row, 0 and 2 share a column.
const char* const FourUpViews[] = { "vtkKivoSliceNodeRed", "vtkKivoViewNode1",
                                    "vtkKivoSliceNodeYellow", "vtkKivoSliceNodeGreen" };

/// View "1" in the main viewport, view "2" in the viewport "Extra" with these attributes
/// (a null value leaves the attribute out).
QString extraViewportDescription(const QString& dockable, const QString& dockPosition)
{
  // The checks are for null and not for empty, so an empty but non-null string would still write
  // its attribute. Each attribute brings its own leading space: "true" and "left" give '
  // dockable="true" dockPosition="left"', which fits directly behind the label, and two null
  // strings add nothing.
  QString attributes;
  if (!dockable.isNull())
  {
    attributes += QString(" dockable=\"%1\"").arg(dockable);
  }
  if (!dockPosition.isNull())
  {
    attributes += QString(" dockPosition=\"%1\"").arg(dockPosition);
  }
  return QString("<layout type=\"vertical\">"
                 "<item><view class=\"vtkKivoViewNode\" singletontag=\"1\"/></item>"
                 "<item><layout type=\"horizontal\" viewport=\"Extra\" label=\"Extra views\"%1>"
                 "<item><view class=\"vtkKivoViewNode\" singletontag=\"2\"/></item>"
                 "</layout></item></layout>")
    .arg(attributes);
}

// Hidden windows are found too, as Qt lists them among the top-level widgets. A widget embedded in
// another is not found. With several windows of that name the first in Qt's list is taken, so the
// tests use names that occur once.
QWidget* topLevelWidgetNamed(const QString& name)
{
  for (QWidget* widget : QApplication::topLevelWidgets())
  {
    if (widget->objectName() == name)
    {
      return widget;
    }
  }
  return nullptr;
}

// The signal's first argument at its index-th emission. The index must be below spy.count(), so
// the tests compare the count first. Null can mean a signalled null node as well as an argument of
// another type.
vtkKivoAbstractViewNode* nodeArgument(const QSignalSpy& spy, int index)
{
  return qvariant_cast<vtkKivoAbstractViewNode*>(spy.at(index).at(0));
}
} // namespace

/// The layout manager with its view factories and extra viewports, and the layout widget.
class qKivoLayoutManagerTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test calls initTestCase() once before the others and init() before each test function and
  // each data row. The other slots run in the order declared here, and a slot ending in _data
  // supplies the rows of the function named before that ending.
  void initTestCase();
  void init();

  void withoutLayoutNodeTheLayoutIsEmpty();
  void setLayout_data();
  void setLayout();
  void unchangedArrangementRebuildsNothing();
  void maximizedViewsNarrowInTheNodesOrder_data();
  void maximizedViewsNarrowInTheNodesOrder();
  void unreadableDescriptionShowsNothing();
  void disabledManagerLeavesTheViews();
  void sameSceneAgainDoesNothing();
  void previousScenesLayoutNodeIsNoLongerFollowed();
  void secondLayoutNodeIsIgnored();
  void batchGivesViewsAndOneRebuildAtItsEnd();
  void resumeWithoutPauseIsReported();
  void viewMadeWhilePausedRendersAfterAllResumes();
  void factoryTellsAboutViewsAndTheActiveView();
  void viewsKeepTheOrderTheirNodesCameIn();
  void propertyTextWinsOverItsValueAttribute();
  void factoriesLiveAsLongAsTheManager();
  void fourUpPlacesTheViewsAndTheBarMaximizes();

  void separateWindowWithoutMainWindow();
  void viewportWindowFollowsItsAttributes_data();
  void viewportWindowFollowsItsAttributes();
  void viewportWindowKeepsItsGeometryWhileUnused();

  void layoutWidgetWithoutScene();
  void layoutWidgetShowsTheScenesArrangement();
  void layoutWidgetTakesReplacedManagersWithIt();
};

void qKivoLayoutManagerTest::initTestCase()
{
  // The spies look up the argument type by its name at run time, so the string must match the
  // spelling used in SIGNAL(activeViewNodeChanged(...)).
  qRegisterMetaType<vtkKivoAbstractViewNode*>("vtkKivoAbstractViewNode*");
}

void qKivoLayoutManagerTest::init()
{
  // The record outlives a single test function, so entries left by the one before would spoil the
  // counts of the batch test.
  qKivoViewTesting::calls().clear();
}

void qKivoLayoutManagerTest::withoutLayoutNodeTheLayoutIsEmpty()
{
  LayoutFixture f;
  // 14 is the answer while there is no layout node, and setLayout(3) below is dropped without a
  // trace, as there is nothing to store the number in.
  QCOMPARE(f.Manager->layout(), 14);
  f.Manager->setLayout(3);
  QCOMPARE(f.Manager->layout(), 14);

  f.Manager->setKivoScene(f.Scene);
  QCOMPARE(f.Manager->layout(), 2);
  QVERIFY(f.shown("vtkKivoViewNode1"));
  // Connected after the scene was set, so the count starts with the removal of the layout node.
  QSignalSpy changed(f.Manager, SIGNAL(layoutChanged(int)));
  f.Scene->RemoveNode(f.layoutNode());
  QCOMPARE(changed.count(), 1);
  QCOMPARE(changed.at(0).at(0).toInt(), 14);
  QCOMPARE(f.Manager->layout(), 14);
  // Only the layout node left the scene. The view node is still there and so is its widget, which
  // is hidden and not deleted; otherwise this call would go through a null pointer.
  QVERIFY(!f.widget("vtkKivoViewNode1")->isVisibleTo(&f.Viewport));

  // With the layout node gone, both requests are dropped as before the first scene: the number
  // stays 14 and no further signal comes.
  f.Manager->setLayout(3);
  f.Manager->addMaximizedViewNode(f.view("vtkKivoViewNode1"));
  QCOMPARE(f.Manager->layout(), 14);
  QCOMPARE(changed.count(), 1);
}

void qKivoLayoutManagerTest::setLayout_data()
{
  // The column names are what QFETCH looks up in setLayout(), so the two must be renamed together.
  // Each row starts from arrangement 3 with two maximized views.
  QTest::addColumn<int>("newLayout");
  QTest::addColumn<int>("expectedLayout");
  QTest::addColumn<int>("maximizedViews");
  QTest::newRow("the current arrangement keeps the maximized views") << 3 << 3 << 2;
  QTest::newRow("another arrangement clears them") << 6 << 6 << 0;
  // 1234 has no description, so the stored number becomes 2. Since that differs from 3, the
  // maximized views are cleared as for any other change.
  QTest::newRow("a number that is no layout description becomes 2") << 1234 << 2 << 0;
}

void qKivoLayoutManagerTest::setLayout()
{
  QFETCH(int, newLayout);
  QFETCH(int, expectedLayout);
  QFETCH(int, maximizedViews);
  LayoutFixture f;
  f.Manager->setKivoScene(f.Scene);
  f.Manager->setLayout(3);
  f.Manager->addMaximizedViewNode(f.view("vtkKivoSliceNodeRed"));
  f.Manager->addMaximizedViewNode(f.view("vtkKivoSliceNodeYellow"));

  f.Manager->setLayout(newLayout);
  QCOMPARE(f.Manager->layout(), expectedLayout);
  // The node is compared as well as the manager, so a number without description is replaced where
  // it is stored and not merely in what layout() answers.
  QCOMPARE(f.layoutNode()->GetViewArrangement(), expectedLayout);
  QCOMPARE(f.layoutNode()->GetNumberOfMaximizedViewNodes(), maximizedViews);
}

void qKivoLayoutManagerTest::unchangedArrangementRebuildsNothing()
{
  LayoutFixture f;
  f.Manager->setKivoScene(f.Scene);
  f.Manager->setLayout(3);
  QSignalSpy changed(f.Manager, SIGNAL(layoutChanged(int)));
  // Set on the node directly. The number becomes 99, but it describes no views: the four of
  // arrangement 3 stay as they are, and none of the requests below it, maximizing Red or changing
  // the compare rows and columns, leads to a rebuild.
  f.layoutNode()->SetViewArrangement(vtkKivoLayoutNode::KivoLayoutUnchangedView);
  QCOMPARE(f.Manager->layout(), 99);
  f.Manager->addMaximizedViewNode(f.view("vtkKivoSliceNodeRed"));
  f.Manager->setLayoutNumberOfCompareViewRows(3);
  f.Manager->setLayoutNumberOfCompareViewColumns(3);
  QCOMPARE(changed.count(), 0);
  for (const char* id : FourUpViews)
  {
    QVERIFY2(f.shown(id), id);
  }
}

void qKivoLayoutManagerTest::maximizedViewsNarrowInTheNodesOrder_data()
{
  // QByteArray converts to the const char* that view() and shown() take. The two rows are mirror
  // images, so the outcome is tied to the order of the calls and not to one particular view.
  QTest::addColumn<QByteArray>("first");
  QTest::addColumn<QByteArray>("second");
  QTest::newRow("Red then Yellow")
    << QByteArray("vtkKivoSliceNodeRed") << QByteArray("vtkKivoSliceNodeYellow");
  QTest::newRow("Yellow then Red")
    << QByteArray("vtkKivoSliceNodeYellow") << QByteArray("vtkKivoSliceNodeRed");
}

void qKivoLayoutManagerTest::maximizedViewsNarrowInTheNodesOrder()
{
  QFETCH(QByteArray, first);
  QFETCH(QByteArray, second);
  LayoutFixture f;
  f.Manager->setKivoScene(f.Scene);
  f.Manager->setLayout(3);
  // With "Red then Yellow", this leaves Red alone out of the four. Yellow is not part of that
  // remainder, so adding it next shows Yellow alone instead of both.
  f.Manager->addMaximizedViewNode(f.view(first));
  QVERIFY(f.shown(first));
  f.Manager->addMaximizedViewNode(f.view(second));
  // The second narrows what the first left, which no longer holds it: shown alone.
  QVERIFY(f.shown(second));
  QVERIFY(!f.shown(first));
  QVERIFY(!f.shown("vtkKivoViewNode1"));
  // Maximizing works on top of the arrangement: the number stays 3, which is why emptying the list
  // below brings back the same four views.
  QCOMPARE(f.Manager->layout(), 3);

  f.Manager->removeAllMaximizedViewNodes();
  for (const char* id : FourUpViews)
  {
    QVERIFY2(f.shown(id), id);
  }
}

void qKivoLayoutManagerTest::unreadableDescriptionShowsNothing()
{
  LayoutFixture f;
  f.Manager->setKivoScene(f.Scene);
  // The text breaks off in the second item, after a complete first view. A builder that worked
  // while reading would already have placed view "1", which the last check would notice.
  f.addDescription(502, "<layout type=\"horizontal\"><item><view class=\"vtkKivoViewNode\" "
                        "singletontag=\"1\"/></item><item><broken");
  QSignalSpy changed(f.Manager, SIGNAL(layoutChanged(int)));
  // Attached after the description was added, so it counts only what setLayout() causes: exactly
  // one warning.
  halvaneVTKEventCounter logicWarnings(f.Manager->layoutLogic(), vtkCommand::WarningEvent);
  f.Manager->setLayout(502);
  QCOMPARE(logicWarnings.Count, 1);
  QVERIFY(logicWarnings.LastText.find("cannot be read") != std::string::npos);
  QCOMPARE(changed.count(), 1);
  // The number stays 502 and does not fall back to 2, since a description is registered for it
  // even though it cannot be read.
  QCOMPARE(changed.at(0).at(0).toInt(), 502);
  // Not even the part read before the error.
  QVERIFY(!f.shown("vtkKivoViewNode1"));
}

void qKivoLayoutManagerTest::disabledManagerLeavesTheViews()
{
  LayoutFixture f;
  f.Manager->setKivoScene(f.Scene);
  f.Manager->setLayout(3);
  f.Manager->setEnabled(false);
  QVERIFY(!f.Manager->isEnabled());
  QSignalSpy changed(f.Manager, SIGNAL(layoutChanged(int)));
  // The layout node takes the new number while the widgets stay behind: Yellow, which belongs to 3
  // and not to 6, is still shown and no signal is sent.
  f.Manager->setLayout(6);
  QCOMPARE(f.Manager->layout(), 6);
  QCOMPARE(changed.count(), 0);
  QVERIFY(f.shown("vtkKivoSliceNodeYellow"));

  // Enabling alone does not catch up either. The rebuild for 6 waits for refresh(), which then
  // signals once, hides Yellow and keeps Red.
  f.Manager->setEnabled(true);
  QCOMPARE(changed.count(), 0);
  QVERIFY(f.shown("vtkKivoSliceNodeYellow"));
  // The refresh the main window gives at its first show brings what was let pass.
  f.Manager->refresh();
  QCOMPARE(changed.count(), 1);
  QCOMPARE(changed.last().value(0).toInt(), 6);
  QVERIFY(!f.shown("vtkKivoSliceNodeYellow"));
  QVERIFY(f.shown("vtkKivoSliceNodeRed"));
}

void qKivoLayoutManagerTest::sameSceneAgainDoesNothing()
{
  LayoutFixture f;
  f.Manager->setKivoScene(f.Scene);
  QSignalSpy changed(f.Manager, SIGNAL(layoutChanged(int)));
  // A second rebuild would show up as a layoutChanged signal, so the count of 0 proves that the
  // call returned without work.
  f.Manager->setKivoScene(f.Scene);
  QCOMPARE(changed.count(), 0);
  QCOMPARE(f.Manager->kivoScene(), f.Scene.GetPointer());
}

void qKivoLayoutManagerTest::previousScenesLayoutNodeIsNoLongerFollowed()
{
  LayoutFixture f;
  f.Manager->setKivoScene(f.Scene);
  // The raw pointer stays valid after the switch below, because the fixture's scene still holds
  // the node.
  vtkKivoLayoutNode* oldLayoutNode = f.layoutNode();
  // Declared after the fixture and therefore destroyed before the manager. The
  // setKivoScene(nullptr) at the end takes the manager off it first.
  vtkNew<vtkKivoScene> other;
  QSignalSpy changed(f.Manager, SIGNAL(layoutChanged(int)));
  f.Manager->setKivoScene(other);
  // The change of scene counts as one rebuild. The old node's change to 6 must not add a second,
  // and the number stays the 2 of the new scene.
  QCOMPARE(changed.count(), 1);
  QVERIFY(f.layoutNode() != oldLayoutNode);
  oldLayoutNode->SetViewArrangement(6);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(f.Manager->layout(), 2);

  // Without scene: no views, no rebuild.
  f.Manager->setKivoScene(nullptr);
  QCOMPARE(f.ThreeDFactory->viewCount(), 0);
  QCOMPARE(f.Manager->layout(), 14);
  QCOMPARE(changed.count(), 1);
}

void qKivoLayoutManagerTest::secondLayoutNodeIsIgnored()
{
  LayoutFixture f;
  f.Manager->setKivoScene(f.Scene);
  f.Manager->setLayout(3);
  QSignalSpy changed(f.Manager, SIGNAL(layoutChanged(int)));
  vtkNew<vtkKivoLayoutNode> second;
  // The manager keeps to the layout node it adopted with the scene, so setting 6 on this one
  // leaves layout() at 3.
  f.Scene->AddNode(second);
  second->SetViewArrangement(6);
  QCOMPARE(f.Manager->layout(), 3);

  // Its removal leaves the adopted node and the views as they are.
  f.Scene->RemoveNode(second);
  QCOMPARE(changed.count(), 0);
  QCOMPARE(f.Manager->layout(), 3);
  // Shows that removing the second node did not cut the connection to the first: the adopted node
  // still leads to a rebuild.
  f.Manager->setLayout(6);
  QCOMPARE(changed.count(), 1);
  QVERIFY(f.shown("vtkKivoSliceNodeRed"));
}

void qKivoLayoutManagerTest::batchGivesViewsAndOneRebuildAtItsEnd()
{
  LayoutFixture f;
  f.Manager->setKivoScene(f.Scene);
  // Writes layout changes into the same record as the calls for the segmentation controls, so that
  // the order between the two can be checked below.
  QObject::connect(f.Manager, &qKivoLayoutManager::layoutChanged,
                   [](int layout)
                   { qKivoViewTesting::calls() << QString("layout %1").arg(layout); });
  QSignalSpy created(f.SliceFactory, SIGNAL(viewCreated(QWidget*)));

  f.Scene->StartState(vtkKivoScene::BatchProcessState);
  // Named like one of the views the arrangement asks for. The arrangement has to use this node
  // instead of making a second Slice4.
  vtkNew<vtkKivoSliceNode> slice;
  slice->SetLayoutName("Slice4");
  f.Scene->AddNode(slice);
  // Four over four: Red, Yellow, Green and Slice4 to Slice8.
  f.layoutNode()->SetViewArrangement(vtkKivoLayoutNode::KivoLayoutFourOverFourView);
  // Within the batch nothing is built: no widget for the added node, no signal and no call for the
  // controls, although node and arrangement have already changed.
  QCOMPARE(created.count(), 0);
  QVERIFY(!f.Manager->viewWidget(slice));
  QVERIFY(qKivoViewTesting::calls().isEmpty());

  f.Scene->EndState(vtkKivoScene::BatchProcessState);
  // Red, Yellow and Green had their views before, so Slice4 to Slice8 make five new ones and eight
  // slice views in all.
  QCOMPARE(created.count(), 5);
  QVERIFY(f.shown("vtkKivoSliceNodeSlice4"));
  QVERIFY(f.shown("vtkKivoSliceNodeSlice8"));
  const QStringList calls = qKivoViewTesting::calls();
  // One rebuild for the whole batch, and it comes first; the controls are refreshed after it, once
  // per slice view. That makes 1 + 8 = 9 entries, the second of them for "R".
  QCOMPARE(calls.value(0), QString("layout 22"));
  QCOMPARE(calls.size(), 1 + f.Manager->sliceViewNames().size());
  QCOMPARE(calls.value(1), QString("segmentation controls of R"));
  QCOMPARE(calls.filter("segmentation controls of ").size(), 8);

  // A segmentation added outside a batch refreshes the controls, and only them.
  qKivoViewTesting::calls().clear();
  vtkNew<vtkKivoSegmentationNode> segmentation;
  f.Scene->AddNode(segmentation);
  QCOMPARE(qKivoViewTesting::calls().size(), 8);
  QCOMPARE(qKivoViewTesting::calls().filter("layout").size(), 0);
}

void qKivoLayoutManagerTest::resumeWithoutPauseIsReported()
{
  qKivoLayoutManager manager;
  // Has to come before the call that causes the message. The text must match exactly, and the test
  // also fails if the message never appears.
  QTest::ignoreMessage(QtWarningMsg, "void qKivoLayoutManager::setRenderPaused(bool) Cannot "
                                     "resume rendering on all views, pause render count is "
                                     "already 0");
  manager.resumeRender();
  // The surplus resume leaves the count at 0 instead of -1; otherwise the next pause would only
  // bring it back to 0 and pause nothing. Two pauses and one resume then give 1.
  QCOMPARE(manager.allViewsPauseRenderCount(), 0);
  manager.pauseRender();
  manager.pauseRender();
  manager.resumeRender();
  QCOMPARE(manager.allViewsPauseRenderCount(), 1);
}

void qKivoLayoutManagerTest::viewMadeWhilePausedRendersAfterAllResumes()
{
  LayoutFixture f;
  QVERIFY(f.showViewport());
  f.Manager->setKivoScene(f.Scene);
  // Paused twice before the second 3D view exists. The view has to take over the full count of 2
  // when it is made, or the two resumes below would not balance.
  f.Manager->pauseRender();
  f.Manager->pauseRender();
  // Dual 3D brings the view "2".
  f.Manager->setLayout(vtkKivoLayoutNode::KivoLayoutDual3DView);
  qKivoTestViewWidget* widget = qobject_cast<qKivoTestViewWidget*>(f.widget("vtkKivoViewNode2"));
  QVERIFY(widget);
  QVERIFY(widget->isVisible());
  ctkVTKRenderView* view = widget->renderView();
  QCOMPARE(view->pauseRenderCount(), 2);
  // Qt paints the widget (and renders its window through the interactor) whenever the layout or
  // the X server resizes or exposes it; those are no render requests. With the interactor's
  // renders off, only the view's own renders reach the window.
  QVERIFY(QTest::qWaitForWindowExposed(widget));
  view->interactor()->EnableRenderOff();
  ctkRenderCounter renders(view->renderWindow());
  view->scheduleRender();
  // The request made above is held back while the view is paused. It is not lost: it accounts for
  // the single render after the last resume.
  QVERIFY(ctkRendersSettleAt(renders, 0));

  // One resume brings the count from 2 to 1, which still pauses. The second brings it to 0 and
  // lets the held request through, exactly once.
  f.Manager->resumeRender();
  QCOMPARE(view->pauseRenderCount(), 1);
  QVERIFY(ctkRendersSettleAt(renders, 0));
  f.Manager->resumeRender();
  QCOMPARE(view->pauseRenderCount(), 0);
  QVERIFY(ctkRendersSettleAt(renders, 1));
}

void qKivoLayoutManagerTest::factoryTellsAboutViewsAndTheActiveView()
{
  LayoutFixture f;
  // Both spies are connected before the scene is set, since that call already makes the first view
  // and announces it as active.
  QSignalSpy active(f.ThreeDFactory, SIGNAL(activeViewNodeChanged(vtkKivoAbstractViewNode*)));
  QSignalSpy created(f.ThreeDFactory, SIGNAL(viewCreated(QWidget*)));
  f.Manager->setKivoScene(f.Scene);
  vtkKivoAbstractViewNode* first = f.view("vtkKivoViewNode1");
  QVERIFY(first);
  QCOMPARE(created.count(), 1);
  QCOMPARE(active.count(), 1);
  QCOMPARE(nodeArgument(active, 0), first);
  QCOMPARE(f.ThreeDFactory->activeViewNode(), first);
  qKivoTestViewWidget* firstWidget =
    qobject_cast<qKivoTestViewWidget*>(f.widget("vtkKivoViewNode1"));
  QCOMPARE(created.at(0).at(0).value<QWidget*>(), static_cast<QWidget*>(firstWidget));
  QCOMPARE(f.ThreeDFactory->activeRenderer(), firstWidget->renderView()->renderer());
  QCOMPARE(f.ThreeDFactory->viewWidgetByLayoutLabel("1"), static_cast<QWidget*>(firstWidget));

  vtkNew<vtkKivoViewNode> second;
  second->SetLayoutName("2");
  // The new view gets a widget but does not take over as the active one, and it stays hidden
  // because the current arrangement has no place for it.
  f.Scene->AddNode(second);
  QCOMPARE(created.count(), 2);
  QCOMPARE(active.count(), 1);
  QVERIFY(!f.widget("vtkKivoViewNode2")->isVisibleTo(&f.Viewport));

  // A QPointer turns null when its widget is deleted, which lets the checks below tell a deferred
  // deletion from an immediate one.
  QPointer<QWidget> guard(firstWidget);
  // The active view's node leaves. The remaining view does not move up: the active node is
  // announced as null and there is no active renderer.
  f.Scene->RemoveNode(first);
  QCOMPARE(active.count(), 2);
  QCOMPARE(nodeArgument(active, 1), static_cast<vtkKivoAbstractViewNode*>(nullptr));
  QVERIFY(!f.ThreeDFactory->activeRenderer());
  QCOMPARE(f.ThreeDFactory->viewCount(), 1);
  QVERIFY(guard);
  // The widget is deleted through deleteLater(), and no event loop runs here that would carry it
  // out. Naming the event type delivers the pending deletions now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(guard.isNull());
  // One view is left, so only index 0 is valid; the indices just outside the range give null. A
  // node that is not a view gives null as well.
  QVERIFY(!f.ThreeDFactory->viewWidget(-1));
  QVERIFY(!f.ThreeDFactory->viewWidget(1));
  QVERIFY(f.ThreeDFactory->viewWidget(0));
  QVERIFY(!f.Manager->viewWidget(f.layoutNode()));
}

void qKivoLayoutManagerTest::viewsKeepTheOrderTheirNodesCameIn()
{
  LayoutFixture f;
  f.Manager->setKivoScene(f.Scene);
  QStringList expected = f.ThreeDFactory->viewNodeNames();
  QCOMPARE(expected, QStringList{ "View1" });
  // Deliberately unsorted, so that keeping the views sorted by name instead of by arrival would
  // change the list.
  const QStringList names = { "V5", "V2", "V8", "V1", "V7", "V3", "V6", "V4" };
  for (const QString& name : names)
  {
    vtkNew<vtkKivoViewNode> node;
    node->SetName(name.toUtf8().constData());
    node->SetLayoutName(name.toUtf8().constData());
    f.Scene->AddNode(node);
  }
  expected << names;
  QCOMPARE(f.ThreeDFactory->viewNodeNames(), expected);
  // Starts at 1 because the view at index 0 does not fit the pattern: its name is "View1" but its
  // node ID is "vtkKivoViewNode1". For the others name and layout name are equal, so "V5" has the
  // ID "vtkKivoViewNodeV5".
  for (int i = 1; i < expected.size(); ++i)
  {
    QCOMPARE(f.ThreeDFactory->viewWidget(i)->objectName(), "vtkKivoViewNode" + expected[i]);
    QCOMPARE(f.ThreeDFactory->viewWidget(expected[i]), f.ThreeDFactory->viewWidget(i));
  }
  QCOMPARE(f.Manager->threeDViewCount(), expected.size());
  // In the manager's list the 3D views come first. There are 1 + 8 = 9 of them, so the last of the
  // first nine is the factory's view at index 8.
  QCOMPARE(f.Manager->viewWidgets().mid(0, expected.size()).last(),
           f.ThreeDFactory->viewWidget(expected.size() - 1));

  // At a scene change, the views follow the new scene's order.
  vtkNew<vtkKivoScene> other;
  // These nodes are in the scene before the manager sees it. "View1" is added only when the
  // manager takes the scene over, hence its place at the end.
  for (const char* name : { "W3", "W1", "W2" })
  {
    vtkNew<vtkKivoViewNode> node;
    node->SetName(name);
    node->SetLayoutName(name);
    other->AddNode(node);
  }
  f.Manager->setKivoScene(other);
  QCOMPARE(f.ThreeDFactory->viewNodeNames(), (QStringList{ "W3", "W1", "W2", "View1" }));
  // The other scene is destroyed before the fixture, so the manager is taken off it first.
  f.Manager->setKivoScene(nullptr);
}

void qKivoLayoutManagerTest::propertyTextWinsOverItsValueAttribute()
{
  LayoutFixture f;
  f.Manager->setKivoScene(f.Scene);
  // Gives the label twice with different values, as attribute and as element text, so the result
  // tells which one was used.
  f.addDescription(503, "<layout type=\"horizontal\"><item>"
                        "<view class=\"vtkKivoViewNode\" singletontag=\"1\">"
                        "<property name=\"viewlabel\" action=\"relayout\" value=\"attribute\">"
                        "text</property></view></item></layout>");
  f.Manager->setLayout(503);
  QCOMPARE(QString(f.view("vtkKivoViewNode1")->GetLayoutLabel()), QString("text"));
  QVERIFY(f.shown("vtkKivoViewNode1"));
  // The label does not reach the window title, which keeps the node's name.
  QCOMPARE(f.widget("vtkKivoViewNode1")->windowTitle(), QString("View1"));
}

void qKivoLayoutManagerTest::factoriesLiveAsLongAsTheManager()
{
  qKivoLayoutManager* manager = new qKivoLayoutManager;
  QPointer<qKivoTestViewFactory> adopted = new qKivoTestViewFactory("vtkKivoViewNode");
  QObject owner;
  // Has a parent already. Registering adopts only factories without one, so this factory stays
  // with its owner and outlives the manager.
  QPointer<qKivoTestViewFactory> owned = new qKivoTestViewFactory("vtkKivoSliceNode", &owner);
  manager->registerViewFactory(adopted);
  manager->registerViewFactory(owned);
  QCOMPARE(adopted->parent(), manager);
  QCOMPARE(adopted->layoutManager(), manager);
  QCOMPARE(owned->parent(), &owner);
  // After the manager's own factories.
  const QList<qKivoLayoutViewFactory*> factories = manager->kivoViewFactories();
  QCOMPARE(factories.mid(factories.size() - 2),
           (QList<qKivoLayoutViewFactory*>{ adopted.data(), owned.data() }));
  // The first factory of a class serves it: the manager's own slice view factory.
  QVERIFY(qobject_cast<qKivoLayoutSliceViewFactory*>(manager->kivoViewFactory("vtkKivoSliceNode")));
  // Class names are matched as a whole: the beginning of a served name finds no factory.
  QVERIFY(!manager->kivoViewFactory("vtkKivoSlice"));
  delete manager;
  QVERIFY(adopted.isNull());
  QVERIFY(owned);
}

void qKivoLayoutManagerTest::fourUpPlacesTheViewsAndTheBarMaximizes()
{
  LayoutFixture f;
  QVERIFY(f.showViewport());
  f.Manager->setKivoScene(f.Scene);
  f.Manager->setLayout(vtkKivoLayoutNode::KivoLayoutFourUpView);
  QPoint corners[4];
  for (int i = 0; i < 4; ++i)
  {
    QVERIFY2(f.shown(FourUpViews[i]), FourUpViews[i]);
    // The views sit inside nested layout widgets, so their positions can be compared only after
    // mapping them to the viewport.
    corners[i] = f.widget(FourUpViews[i])->mapTo(&f.Viewport, QPoint(0, 0));
  }
  // Red and the 3D view on top, Yellow and Green below, in a grid.
  QCOMPARE(corners[0].y(), corners[1].y());
  QCOMPARE(corners[2].y(), corners[3].y());
  QVERIFY(corners[2].y() > corners[0].y());
  QCOMPARE(corners[0].x(), corners[2].x());
  QVERIFY(corners[1].x() > corners[0].x());
  // Lets the event loop run so that the views can paint before the picture is taken. Only the
  // saving is checked, not what the picture shows.
  QTest::qWait(100);
  QVERIFY(ctk::grabVTKWidget(&f.Viewport).save("qKivoLayoutManagerFourUp.png"));

  QToolButton* maximize =
    f.widget("vtkKivoSliceNodeYellow")->findChild<QToolButton*>("MaximizeViewButton");
  QVERIFY(maximize);
  QCOMPARE(maximize->toolTip(), QString("Maximize view"));
  QTest::mouseClick(maximize, Qt::LeftButton);
  QVERIFY(f.shown("vtkKivoSliceNodeYellow"));
  for (const char* id : { "vtkKivoSliceNodeRed", "vtkKivoViewNode1", "vtkKivoSliceNodeGreen" })
  {
    QVERIFY2(!f.shown(id), id);
    // Checked apart from shown(), which is already false when just the node is unmapped. Here the
    // widget itself has to be hidden.
    QVERIFY2(!f.widget(id)->isVisibleTo(&f.Viewport), id);
  }
  // The single view left takes up the whole viewport, with no room kept for the hidden ones.
  QCOMPARE(f.widget("vtkKivoSliceNodeYellow")->size(), f.Viewport.size());
  QCOMPARE(maximize->toolTip(), QString("Restore view layout"));
  QTest::qWait(100);
  QVERIFY(ctk::grabVTKWidget(&f.Viewport).save("qKivoLayoutManagerMaximized.png"));

  // The same button restores the layout; its tool tip tells which of the two the next click does.
  QTest::mouseClick(maximize, Qt::LeftButton);
  for (const char* id : FourUpViews)
  {
    QVERIFY2(f.shown(id), id);
  }
  QCOMPARE(maximize->toolTip(), QString("Maximize view"));
}

void qKivoLayoutManagerTest::separateWindowWithoutMainWindow()
{
  LayoutFixture f;
  QVERIFY(f.showViewport());
  f.Manager->setKivoScene(f.Scene);
  f.Manager->setLayout(vtkKivoLayoutNode::KivoLayoutDualMonitorFourUpView);
  // A QPointer, so that the check after the manager's deletion can see the window go with it.
  QPointer<QWidget> window = topLevelWidgetNamed("SecondaryWindow");
  QVERIFY(window);
  // There is no main window to dock to, so the second viewport becomes a plain window without a
  // parent.
  QVERIFY(!qobject_cast<QDockWidget*>(window));
  QVERIFY(!window->parent());
  QCOMPARE(window->windowType(), Qt::Window);
  QVERIFY(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  QCOMPARE(window->windowTitle(), QString("Secondary window"));
  QVERIFY(window->isVisible());
  QVERIFY(window->isAncestorOf(f.widget("vtkKivoViewNode2")));
  QVERIFY(f.shown("vtkKivoViewNode2"));

  f.Manager->setLayout(vtkKivoLayoutNode::KivoLayoutFourUpView);
  // An arrangement without this viewport hides its window but keeps it, and the next arrangement
  // that uses it gets the same one back.
  QVERIFY(window->isHidden());
  // The same window again, not a second one.
  f.Manager->setLayout(vtkKivoLayoutNode::KivoLayoutDualMonitorFourUpView);
  QVERIFY(window->isVisible());
  QCOMPARE(topLevelWidgetNamed("SecondaryWindow"), window.data());

  // Parentless windows go with the manager.
  delete f.Manager;
  // Keeps the fixture's destructor from deleting the manager a second time.
  f.Manager = nullptr;
  QVERIFY(window.isNull());
}

void qKivoLayoutManagerTest::viewportWindowFollowsItsAttributes_data()
{
  // The rows together show the rule: a missing dockable counts as true, "true" is accepted in any
  // mix of case, and other texts such as "yes" or "1" give a separate window. For a separate
  // window the position plays no part, so "left" there causes no warning.
  QTest::addColumn<QString>("dockable");
  QTest::addColumn<QString>("dockPosition");
  QTest::addColumn<bool>("docked");
  /// 0 for a floating dock widget.
  QTest::addColumn<int>("area");
  QTest::addColumn<bool>("warned");
  QTest::newRow("no attribute: a floating dock widget")
    << QString() << QString() << true << 0 << false;
  QTest::newRow("dockable TRUE and Left: docked left")
    << "TRUE"
    << "Left" << true << int(Qt::LeftDockWidgetArea) << false;
  QTest::newRow("bottom-right: the area of that corner")
    << "true"
    << "bottom-right" << true << int(Qt::BottomDockWidgetArea) << false;
  QTest::newRow("an unknown position: warned and floating") << "True"
                                                            << "centre" << true << 0 << true;
  QTest::newRow("dockable yes: a separate window") << "yes"
                                                   << "left" << false << 0 << false;
  QTest::newRow("dockable 1: a separate window") << "1" << QString() << false << 0 << false;
}

void qKivoLayoutManagerTest::viewportWindowFollowsItsAttributes()
{
  QFETCH(QString, dockable);
  QFETCH(QString, dockPosition);
  QFETCH(bool, docked);
  QFETCH(int, area);
  QFETCH(bool, warned);
  LayoutFixture f;
  // Never shown and not related to the viewport, yet the manager finds it and makes it the parent
  // of the window. Declared after the fixture, it is destroyed while the manager still exists.
  QMainWindow mainWindow;
  mainWindow.setCentralWidget(new QWidget);
  f.Manager->setKivoScene(f.Scene);
  f.addDescription(ExtraViewportLayout, extraViewportDescription(dockable, dockPosition));
  if (warned)
  {
    // Set up before setLayout(), which reads the attributes. The row fails if the warning does not
    // come.
    QTest::ignoreMessage(QtWarningMsg,
                         "Unknown dockPosition in layout XML: \"centre\"  - valid values are "
                         "floating, top, bottom, left, right, bottom-left, bottom-right, "
                         "top-left, top-right");
  }
  f.Manager->setLayout(ExtraViewportLayout);

  // Only direct children are searched, so a widget named "Extra" deeper inside the main window
  // would not pass for the window itself.
  QWidget* window = mainWindow.findChild<QWidget*>("Extra", Qt::FindDirectChildrenOnly);
  QVERIFY(window);
  QCOMPARE(window->windowTitle(), QString("Extra views"));
  QVERIFY(window->isAncestorOf(f.widget("vtkKivoViewNode2")));
  QVERIFY(f.view("vtkKivoViewNode2")->GetMappedInLayout());
  QDockWidget* dock = qobject_cast<QDockWidget*>(window);
  QCOMPARE(dock != nullptr, docked);
  if (docked)
  {
    QCOMPARE(dock->features(), QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                 QDockWidget::DockWidgetFloatable);
    QFrame* frame = qobject_cast<QFrame*>(dock->widget());
    QVERIFY(frame);
    // frameStyle() joins shape and shadow in one number, so equality with Box also says that no
    // shadow is set.
    QCOMPARE(frame->frameStyle(), int(QFrame::Box));
    // The viewport is the frame inside the dock widget, not the dock widget. Views are laid out in
    // the frame, while docking and closing apply to the dock.
    QCOMPARE(f.Manager->viewport("Extra"), static_cast<QWidget*>(frame));
    if (area == 0)
    {
      QVERIFY(dock->isFloating());
    }
    else
    {
      QVERIFY(!dock->isFloating());
      QCOMPARE(int(mainWindow.dockWidgetArea(dock)), area);
    }
  }
  else
  {
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowType(), Qt::Window);
    QVERIFY(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(window->windowIcon().isNull());
  }

  // Views going with the main window's windows leave their factory, which never hands them out
  // again nor deletes them twice.
  const int views = f.ThreeDFactory->viewCount();
  // Takes the view "2" with it although its node stays in the scene. The factory must drop the
  // widget from its list, which the lookup and the count below check.
  delete window;
  QVERIFY(!f.widget("vtkKivoViewNode2"));
  QCOMPARE(f.ThreeDFactory->viewCount(), views - 1);
}

void qKivoLayoutManagerTest::viewportWindowKeepsItsGeometryWhileUnused()
{
  LayoutFixture f;
  f.Manager->setKivoScene(f.Scene);
  f.addDescription(ExtraViewportLayout, extraViewportDescription("false", QString()));
  f.Manager->setLayout(ExtraViewportLayout);
  QWidget* window = topLevelWidgetNamed("Extra");
  QVERIFY(window);
  QVERIFY(window->isVisible());
  const QRect used(60, 70, 220, 160);
  window->setGeometry(used);
  // The window system may apply a new geometry with a delay, so the comparison is repeated until
  // it holds or times out.
  QTRY_COMPARE(window->geometry(), used);

  f.Manager->setLayout(vtkKivoLayoutNode::KivoLayoutOneUp3DView);
  QVERIFY(window->isHidden());
  // Changed while the window is out of use. On return the window must have the 220 by 160 it had
  // when it was last shown, not this 90 by 90.
  window->setGeometry(QRect(0, 0, 90, 90));

  f.Manager->setLayout(ExtraViewportLayout);
  QVERIFY(window->isVisible());
  QTRY_COMPARE(window->geometry(), used);
}

void qKivoLayoutManagerTest::layoutWidgetWithoutScene()
{
  qKivoLayoutWidget widget;
  // The widget makes its own manager at once, as its parent and its viewport, but without a scene
  // there is no layout node and the number is 14.
  QCOMPARE(widget.layout(), 14);
  QVERIFY(!widget.kivoScene());
  QVERIFY(widget.layoutManager());
  QCOMPARE(widget.layoutManager()->parent(), &widget);
  QCOMPARE(widget.layoutManager()->viewport(), static_cast<QWidget*>(&widget));
}

void qKivoLayoutManagerTest::layoutWidgetShowsTheScenesArrangement()
{
  vtkNew<vtkKivoScene> scene;
  // Declared after the scene, so the widget and its manager are gone before the scene is
  // destroyed.
  qKivoLayoutWidget widget;
  widget.layoutManager()->registerViewFactory(new qKivoTestViewFactory("vtkKivoViewNode"));
  widget.layoutManager()->registerViewFactory(new qKivoTestViewFactory("vtkKivoSliceNode"));
  widget.setKivoScene(scene);
  QCOMPARE(widget.kivoScene(), scene.GetPointer());
  // The number comes from the scene's layout node as soon as the scene is set; no setLayout() is
  // needed for the first arrangement.
  QCOMPARE(widget.layout(), 2);
  widget.setLayout(vtkKivoLayoutNode::KivoLayoutOneUp3DView);
  QCOMPARE(widget.layout(), 4);
  QWidget* view = widget.layoutManager()->viewWidget(scene->GetNodeByID("vtkKivoViewNode1"));
  QVERIFY(view);
  QVERIFY(widget.isAncestorOf(view));
  QVERIFY(view->isVisibleTo(&widget));
}

void qKivoLayoutManagerTest::layoutWidgetTakesReplacedManagersWithIt()
{
  qKivoLayoutWidget* widget = new qKivoLayoutWidget;
  QPointer<qKivoLayoutManager> first = widget->layoutManager();
  QPointer<qKivoLayoutManager> other = new qKivoLayoutManager;
  // The replaced manager is not deleted. It stays a child of the widget and keeps the widget as
  // its viewport, so pointers to it remain valid as long as the widget lives.
  widget->setLayoutManager(other);
  QCOMPARE(widget->layoutManager(), other.data());
  QCOMPARE(other->viewport(), static_cast<QWidget*>(widget));
  QCOMPARE(other->parent(), widget);
  QCOMPARE(first->parent(), widget);
  QCOMPARE(first->viewport(), static_cast<QWidget*>(widget));
  // Null is ignored and the current manager stays, so layoutManager() does not turn null this way.
  widget->setLayoutManager(nullptr);
  QCOMPARE(widget->layoutManager(), other.data());
  delete widget;
  QVERIFY(first.isNull());
  QVERIFY(other.isNull());
}

int main(int argc, char* argv[])
{
  // The default format has to be set before the application is constructed, so that the OpenGL
  // contexts made later have what VTK's widget needs.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  qKivoLayoutManagerTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qKivoLayoutManagerTest.moc"
