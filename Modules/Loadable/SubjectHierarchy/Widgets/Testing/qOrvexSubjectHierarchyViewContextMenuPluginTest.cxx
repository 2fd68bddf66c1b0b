// The view context menu plug-in in a real layout under Xvfb: the Red slice view beside one 3D
// view, showing a volume read from NRRD and a model read from a VTK file. The view menu is opened
// through the application logic's show-view-context-menu event (or a right click in the view) and
// caught through the plug-in logic's menu seam; its actions are triggered there.

#include "qOrvexSubjectHierarchyPluginLogic.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "qOrvexApplication.h"
#include "qOrvexLayoutManager.h"

#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"
#include "qKivoThreeDView.h"
#include "qKivoThreeDWidget.h"

#include "vtkKivoCameraDisplayableManager.h"
#include "vtkKivoCameraNode.h"
#include "vtkKivoCameraWidget.h"
#include "vtkKivoDisplayNode.h"
#include "vtkKivoInteractionEventData.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoLayoutLogic.h"
#include "vtkKivoLayoutNode.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoViewNode.h"

#include <QVTKOpenGLNativeWidget.h>

#include <vtkMath.h>
#include <vtkMatrix4x4.h>

#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>

namespace
{
/// Arrangement of the test: the Red slice view beside the 3D view "1".
const int RedAndThreeDLayout = 601;

/// Object names of the plug-in's actions.
const QStringList ViewActionNames = {
  "MouseModeViewTransformAction",
  "MouseModeAdjustWindowLevelAction",
  "MouseModePlaceAction",
  "MaximizeViewAction",
  "FitViewAction",
  "RefocusAllCamerasAction",
  "CenterViewAction",
  "RefocusCameraAction",
  "CopyImageAction",
  "TiltLockAction",
  "ConfigureSliceViewAnnotationsAction",
  "IntersectingSlicesAction",
  "IntersectingSlicesHandlesAction",
  "EnableSlabReconstructionAction",
  "SlabReconstructionInteractiveAction",
};

qOrvexApplication* app()
{
  return qOrvexApplication::application();
}

vtkOrvexApplicationLogic* applicationLogic()
{
  return app()->applicationLogic();
}

vtkKivoInteractionNode* interactionNode()
{
  return applicationLogic()->GetInteractionNode();
}

/// A 16 x 16 x 4 volume of unsigned chars growing along x and y, 1 mm voxels from the origin.
QString writeGradientNrrd(const QString& path)
{
  // The file is closed and flushed when this object goes at return, so the caller can read the
  // path at once. If it can't be opened the result is an empty string, and initTestCase() stops at
  // its check of the loaded volume.
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
  {
    return QString();
  }
  // The sizes must agree with the loops below: 16 * 16 * 4 voxels of one byte each are 1024 bytes.
  // The empty line at the end of the header separates it from the raw data.
  file.write("NRRD0004\ntype: unsigned char\ndimension: 3\nsizes: 16 16 4\n"
             "space: left-posterior-superior\nspace directions: (1,0,0) (0,1,0) (0,0,1)\n"
             "space origin: (0,0,0)\nencoding: raw\nendian: little\n\n");
  QByteArray voxels;
  // NRRD lists the fastest axis first, so i runs innermost and k outermost.
  for (int k = 0; k < 4; ++k)
  {
    for (int j = 0; j < 16; ++j)
    {
      for (int i = 0; i < 16; ++i)
      {
        // The largest value is 15 * 8 + 15 * 7 = 225, which fits an unsigned char. The cast to
        // char keeps the bits, so the file holds 225 and nothing wraps around within a slice.
        voxels.append(static_cast<char>(i * 8 + j * 7));
      }
    }
  }
  file.write(voxels);
  return path;
}

} // namespace

//-----------------------------------------------------------------------------
class qOrvexSubjectHierarchyViewContextMenuPluginTest : public QObject
{
  Q_OBJECT

  vtkKivoScene* Scene = nullptr;
  vtkKivoSubjectHierarchyNode* Hierarchy = nullptr;
  // Made after the first plug-ins are registered and reset before the handler is cleaned up; both
  // orders matter, see initTestCase() and cleanupTestCase().
  QScopedPointer<qOrvexSubjectHierarchyPluginLogic> Logic;
  QScopedPointer<QWidget> Viewport;
  qOrvexLayoutManager* LayoutManager = nullptr;
  // The directory and the files written to it are removed with the test object.
  QTemporaryDir Files;
  // Not owned here: the scene holds the node once the loader's own reference is gone, so the
  // pointer is good until the scene is cleared.
  vtkKivoModelNode* Model = nullptr;
  /// Records the event data every view menu hands to the plug-ins.
  qOrvexSubjectHierarchyTestingPlugin* Recorder = nullptr;

  /// The last view menu: its visible action names, and the menu.
  QStringList Shown;
  // Set by the menu runner. openViewMenu() puts it back to null first, so a menu that did not open
  // can't be mistaken for the one before.
  QMenu* LastMenu = nullptr;
  // Put back to 0 by init() and not by openViewMenu(), so it counts the menus of a whole test
  // function or data row.
  int MenusShown = 0;

  qOrvexSubjectHierarchyPluginHandler* handler() const
  {
    return qOrvexSubjectHierarchyPluginHandler::instance();
  }
  // Looks the node up anew on each call; null once the node has left the scene or if the ID
  // belongs to another class.
  vtkKivoSliceNode* redNode() const
  {
    return vtkKivoSliceNode::SafeDownCast(this->Scene->GetNodeByID("vtkKivoSliceNodeRed"));
  }
  vtkKivoViewNode* threeDNode() const
  {
    return vtkKivoViewNode::SafeDownCast(this->Scene->GetNodeByID("vtkKivoViewNode1"));
  }
  // "Red" gives the slice node and any other name the 3D view node; the tests write "3D". The cast
  // gives both branches of the conditional a common pointer type.
  vtkKivoAbstractViewNode* viewNode(const QString& view) const
  {
    return view == "Red" ? static_cast<vtkKivoAbstractViewNode*>(this->redNode())
                         : this->threeDNode();
  }
  vtkKivoLayoutNode* layoutNode() const
  {
    return this->LayoutManager->layoutLogic()->GetLayoutNode();
  }
  // Goes from the first 3D widget to its view, then to the displayable manager of that class name.
  // Without the manager the result is null, but the 3D widget itself must exist, so this is for
  // use while the 3D view is there.
  vtkKivoCameraWidget* cameraWidget() const
  {
    qKivoThreeDWidget* widget = this->LayoutManager->threeDWidget(0);
    auto* manager = vtkKivoCameraDisplayableManager::SafeDownCast(
      widget->threeDView()->displayableManagerByClassName("vtkKivoCameraDisplayableManager"));
    return manager ? manager->GetCameraWidget() : nullptr;
  }
  // Taken from the view's camera widget and not searched for in the scene, so it is the view's own
  // camera even while refocusAllCameras() has a second one in the scene.
  vtkKivoCameraNode* threeDCamera() const
  {
    vtkKivoCameraWidget* widget = this->cameraWidget();
    return widget ? widget->GetCameraNode() : nullptr;
  }
  // Finds the action below the plug-in whether or not a menu shows it. Whoever needs it to be
  // shown checks Shown as well, as trigger() does.
  QAction* action(const QString& objectName) const
  {
    return this->handler()->pluginByName("ViewContextMenu")->findChild<QAction*>(objectName);
  }

  /// Opens the view menu of the view as the views do: the application logic's event 1104 with
  /// the view node and, when given, the world position.
  void openViewMenu(vtkKivoAbstractViewNode* view, const double* worldPosition = nullptr)
  {
    // What an earlier menu left is dropped first, so that a test can't pass on old names when no
    // menu opens.
    this->Shown.clear();
    this->LastMenu = nullptr;
    vtkNew<vtkKivoInteractionEventData> eventData;
    eventData->SetViewNode(view);
    // Without a position none is set in the event data; refocusWithoutWorldPosition() depends on
    // that.
    if (worldPosition)
    {
      eventData->SetWorldPosition(worldPosition, true);
    }
    // InvokeEvent() calls the observers before it returns, so the runner set in initTestCase() has
    // already filled Shown and LastMenu when the caller goes on.
    applicationLogic()->InvokeEvent(vtkKivoApplicationLogic::ShowViewContextMenuEvent, eventData);
  }
  void openViewMenu(const QString& view, const double* worldPosition = nullptr)
  {
    this->openViewMenu(this->viewNode(view), worldPosition);
  }
  /// The shown actions of this plug-in, in the plug-in's order.
  QStringList shownViewActions() const
  {
    QStringList shown;
    // Walking the fixed list instead of Shown drops actions of other plug-ins, such as the
    // recorder's own, and makes the result independent of the menu's order. The order in the menu
    // is checked by viewMenuSeparatesItsGroups().
    for (const QString& name : ViewActionNames)
    {
      if (this->Shown.contains(name))
      {
        shown << name;
      }
    }
    return shown;
  }
  void trigger(const QString& objectName)
  {
    // A failed check leaves this helper but not the test that called it: the test is marked as
    // failed and its next lines still run.
    QVERIFY2(this->Shown.contains(objectName), qPrintable(objectName));
    this->action(objectName)->trigger();
  }

private Q_SLOTS:
  // QtTest calls these slots in the order they are declared, after initTestCase(). A slot ending
  // in _data fills the rows for the test of the same name.
  void initTestCase();
  // Runs before each test function, and again before each row of one that has data.
  void init();
  void cleanupTestCase();

  void registrationOrder();
  void viewMenuSeparatesItsGroups();

  void sliceViewMenu();
  void threeDViewMenu_data();
  void threeDViewMenu();
  void displayedNodeMenuShowsNone();
  void currentModeIsChecked_data();
  void currentModeIsChecked();
  void choosingModeSetsIt_data();
  void choosingModeSetsIt();
  void maximizeAndRestore();
  void interactionEnabledOnlyAtShow();
  void togglesWriteTheirOperations_data();
  void togglesWriteTheirOperations();

  void copyImage_data();
  void copyImage();
  void refocusCamera();
  void refocusAllCameras();
  void refocusWithoutWorldPosition_data();
  void refocusWithoutWorldPosition();
  void resetFieldOfView();
  void centerView();
  void configureSliceViewAnnotations();

  void rightClickInRedSliceView();

  // Stays last: it removes the 3D view for good, and init() needs that view's camera widget before
  // any further test.
  void slotsAfterViewDeletedChangeNothing();
};

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::initTestCase()
{
  // A check that fails in here makes QtTest skip the test functions, so they can rely on
  // everything verified below.
  QVERIFY(this->Files.isValid());
  this->Scene = app()->kivoScene();
  // This clears the scene, so it comes before the layout manager and the loaders put their nodes
  // there.
  this->Hierarchy = qOrvexTestingRestartHandler(this->Scene);
  QVERIFY(this->Hierarchy);
  // Owners of the volume and the model; the recorder and its one view action come first
  this->Recorder = new qOrvexSubjectHierarchyTestingPlugin("Recorder", {}, 1);
  // The recorder has no claims, so its confidence is 0.0 for any node and it doesn't compete for
  // the volume or the model. It is there to keep the event data passed on when a view menu is
  // shown.
  this->handler()->registerPlugin(this->Recorder);
  this->handler()->registerPlugin(
    new qOrvexSubjectHierarchyTestingPlugin("Volumes", { { "vtkKivoScalarVolumeNode", 0.7 } }));
  auto* models = new qOrvexSubjectHierarchyTestingPlugin("Models", { { "vtkKivoModelNode", 0.7 } });
  // Lets the model's item offer its properties, which displayedNodeMenuShowsNone() looks for.
  models->CanEdit = true;
  this->handler()->registerPlugin(models);
  // registrationOrder() expects the three plug-ins above to come before the built-in ones, so the
  // logic is made after them.
  this->Logic.reset(new qOrvexSubjectHierarchyPluginLogic);
  this->handler()->setPluginLogic(this->Logic.data());
  this->Logic->setKivoScene(this->Scene);
  // The runner notes what the menu holds and returns without showing it, so no test waits for a
  // user to close a menu.
  this->Logic->setViewMenuRunner(
    [this](QMenu* menu)
    {
      ++this->MenusShown;
      this->LastMenu = menu;
      this->Shown.clear();
      for (QAction* action : menu->actions())
      {
        // menu->actions() also holds hidden actions and separators; Shown gets just what a user
        // could choose. The recorder's view action is listed too when it is visible.
        if (action->isVisible() && !action->isSeparator())
        {
          this->Shown << action->objectName();
        }
      }
    });

  // The Red slice view beside the 3D view
  this->Viewport.reset(new QWidget);
  this->Viewport->resize(800, 400);
  this->LayoutManager = new qOrvexLayoutManager(this->Viewport.data());
  this->LayoutManager->setKivoScene(this->Scene);
  // The application is given nullptr again in cleanupTestCase() before the viewport is deleted.
  app()->setLayoutManager(this->LayoutManager);
  // The arrangement must be known before setLayout() asks for its number. The two singleton tags
  // lead to the node IDs that redNode() and threeDNode() look up, so tags and IDs must change
  // together.
  this->layoutNode()->AddLayoutDescription(
    RedAndThreeDLayout,
    "<layout type=\"horizontal\">"
    "<item><view class=\"vtkKivoSliceNode\" singletontag=\"Red\"/></item>"
    "<item><view class=\"vtkKivoViewNode\" singletontag=\"1\"/></item></layout>");
  this->LayoutManager->setLayout(RedAndThreeDLayout);
  this->Viewport->show();
  // The views need a window that is really on screen before they can render; copyImage() and the
  // right click depend on it.
  QVERIFY(QTest::qWaitForWindowExposed(this->Viewport.data()));
  QVERIFY(this->redNode());
  QVERIFY(this->threeDNode());
  QVERIFY(this->LayoutManager->sliceWidget("Red"));
  QCOMPARE(this->LayoutManager->threeDViewCount(), 1);

  // The volume in the Red view, the model in the 3D view
  vtkKivoNode* volume =
    qOrvexTestingLoadVolume(this->Scene, writeGradientNrrd(this->Files.filePath("volume.nrrd")));
  QVERIFY(volume);
  // Loading alone does not select the volume. It is made the active one first, and then the
  // selection is passed on to the slice views.
  applicationLogic()->GetSelectionNode()->SetActiveVolumeID(volume->GetID());
  applicationLogic()->PropagateVolumeSelection(1);
  // The radius of 60 replaces the default of 0.5, so the sphere reaches about 60 mm from the
  // origin. centerView() relies on its being centred there.
  this->Model = qOrvexTestingLoadModel(
    this->Scene, qOrvexTestingWriteModel(this->Files.filePath("sphere.vtk"), 60.0));
  QVERIFY(this->Model);
  QVERIFY(this->Hierarchy->GetItemByDataNode(this->Model));
  // After the model is in, so that the camera takes it into view; copyImage() needs the sphere in
  // the middle of the picture.
  this->LayoutManager->threeDWidget(0)->threeDView()->resetCamera();
  QVERIFY(this->cameraWidget());
  QVERIFY(this->threeDCamera());
  // Lets the event loop run, so that renderings and updates still queued are not left for the
  // first test.
  QTest::qWait(50);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::init()
{
  // Puts back the states the tests switch. Camera focal points and the slice's field of view are
  // not among them: a test that depends on one sets it itself, or runs before those that change
  // it, as copyImage() does.
  this->MenusShown = 0;
  interactionNode()->SetCurrentInteractionMode(vtkKivoInteractionNode::ViewTransform);
  this->layoutNode()->RemoveAllMaximizedViewNodes();
  // The operations that togglesWriteTheirOperations_data() switches through the application logic.
  // The slab flag belongs to the slice node and follows separately.
  for (int operation : { 0, 1, 4 })
  {
    applicationLogic()->SetIntersectingSlicesEnabled(operation, false);
  }
  this->redNode()->SetSlabReconstructionEnabled(false);
  // Needed after threeDViewMenu(), whose first row leaves the tilt locked.
  this->cameraWidget()->SetTiltLocked(false);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::cleanupTestCase()
{
  // Taken down from the users to what they use: the application lets go of the layout manager,
  // then the views, the logic and the handler go, and the scene is cleared when none of them works
  // on it any more.
  app()->setLayoutManager(nullptr);
  this->Viewport.reset();
  this->Logic.reset();
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  this->Scene->Clear(0);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::registrationOrder()
{
  QStringList registered;
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin : this->handler()->registeredPlugins())
  {
    registered << plugin->name();
  }
  // The built-in plug-ins follow those registered before the logic was made, in their fixed
  // order; the default plug-in is only among all plug-ins, last.
  const QStringList builtIn = { "ViewContextMenu", "Folder",   "ParseLocalData",
                                "CloneNode",       "Register", "Opacity",
                                "Visibility",      "Export",   "ExpandToDepth" };
  // Compares the whole list, so a missing, additional or moved plug-in fails: 3 names registered
  // here, then the 9 built-in ones.
  QCOMPARE(registered, QStringList({ "Recorder", "Volumes", "Models" }) + builtIn);
  QCOMPARE(this->handler()->allPlugins().last()->name(), QString("Default"));
  QVERIFY(!registered.contains("Default"));

  const QString dump = this->handler()->dumpContextMenuActions();
  int from = 0;
  for (const char* section : { "=== Item context menu ===", "=== Scene context menu ===",
                               "=== Visibility context menu ===", "=== View context menu ===" })
  {
    // Each search starts where the previous heading was found, so the headings must come in this
    // order. A heading that is not found gives -1, and the check below leaves the test before that
    // is used as a start.
    from = dump.indexOf(section, from);
    QVERIFY2(from >= 0, section);
  }
  // After the loop, from is the start of the last heading, so the text checked below begins with
  // the view section and can't match the sections before it.
  const QString viewSection = dump.mid(from);
  // The newline in each string asks that the entry end with its number. Presence is checked here
  // and not order; "Interactive (10.01)", for one, belongs right behind the separator at 10.
  for (const char* line : { "View transform (-300)\n", "Copy image (0.2)\n", "------ (5)\n",
                            "Slice intersections (5)\n", "------ (10)\n", "Interactive (10.01)\n" })
  {
    QVERIFY2(viewSection.contains(line), line);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::viewMenuSeparatesItsGroups()
{
  this->openViewMenu("Red");
  QVERIFY(this->LastMenu);
  // Hidden actions are in this list too. That matters here: CenterViewAction and
  // EditPropertiesAction are not visible in the Red view's menu, yet their places can be checked.
  const QList<QAction*> entries = this->LastMenu->actions();
  // Index of the first entry with that object name, or -1 if there is none.
  auto position = [&entries](const char* objectName)
  {
    for (int i = 0; i < entries.size(); ++i)
    {
      if (entries[i]->objectName() == objectName)
      {
        return i;
      }
    }
    return -1;
  };
  // Counts strictly between the two positions, so neighbours such as 4 and 5 give 0.
  auto separatorsBetween = [&entries](int first, int last)
  {
    int separators = 0;
    for (int i = first + 1; i < last; ++i)
    {
      separators += entries[i]->isSeparator() ? 1 : 0;
    }
    return separators;
  };
  // Mode group, "Edit properties...", default group, intersections, slab
  const char* const sequence[] = { "MouseModeViewTransformAction",
                                   "MouseModePlaceAction",
                                   "EditPropertiesAction",
                                   "CenterViewAction",
                                   "CopyImageAction",
                                   "IntersectingSlicesAction",
                                   "IntersectingSlicesHandlesAction",
                                   "EnableSlabReconstructionAction",
                                   "SlabReconstructionInteractiveAction" };
  // Entry i belongs to the pair sequence[i] and sequence[i + 1]. For i = 1 one separator is
  // expected between MouseModePlaceAction and EditPropertiesAction; for i = 3 none between
  // CenterViewAction and CopyImageAction.
  const int expectedSeparators[] = { 0, 1, 1, 0, 1, 0, 1, 0 };
  // Nine names make eight pairs, so i ends at 7. A name added to the sequence needs this bound and
  // another expected count.
  for (int i = 0; i + 1 < 9; ++i)
  {
    const int first = position(sequence[i]);
    const int next = position(sequence[i + 1]);
    // Also catches a missing action: if the second is absent, next is -1 and can't be greater than
    // a first of 0 or more.
    QVERIFY2(first >= 0 && first < next, sequence[i + 1]);
    QCOMPARE(separatorsBetween(first, next), expectedSeparators[i]);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::sliceViewMenu()
{
  this->openViewMenu("Red");
  // 12 of the 15 names; the three left out are CenterViewAction, RefocusCameraAction and
  // TiltLockAction, which threeDViewMenu() expects in the 3D view.
  QCOMPARE(this->shownViewActions(),
           QStringList({ "MouseModeViewTransformAction", "MouseModeAdjustWindowLevelAction",
                         "MouseModePlaceAction", "MaximizeViewAction", "FitViewAction",
                         "RefocusAllCamerasAction", "CopyImageAction",
                         "ConfigureSliceViewAnnotationsAction", "IntersectingSlicesAction",
                         "IntersectingSlicesHandlesAction", "EnableSlabReconstructionAction",
                         "SlabReconstructionInteractiveAction" }));
  QCOMPARE(this->action("MaximizeViewAction")->text(), QString("Maximize view"));
  // The scene item has no properties to edit
  QVERIFY(!this->Shown.contains("EditPropertiesAction"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::threeDViewMenu_data()
{
  QTest::addColumn<bool>("tiltLocked");
  QTest::newRow("tilt free") << false;
  QTest::newRow("tilt locked") << true;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::threeDViewMenu()
{
  QFETCH(bool, tiltLocked);
  // Set before the menu opens, because the check mark compared below must come from the widget's
  // state at that moment.
  this->cameraWidget()->SetTiltLocked(tiltLocked);
  this->openViewMenu("3D");
  // 8 of the 15 names: fitting, refocusing all cameras, the annotations and the four slice
  // switches are left out in a 3D view.
  QCOMPARE(this->shownViewActions(),
           QStringList({ "MouseModeViewTransformAction", "MouseModeAdjustWindowLevelAction",
                         "MouseModePlaceAction", "MaximizeViewAction", "CenterViewAction",
                         "RefocusCameraAction", "CopyImageAction", "TiltLockAction" }));
  QCOMPARE(this->action("TiltLockAction")->isChecked(), tiltLocked);
  // Choosing it inverts the camera widget's lock
  this->trigger("TiltLockAction");
  QCOMPARE(this->cameraWidget()->GetTiltLocked(), !tiltLocked);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::displayedNodeMenuShowsNone()
{
  // A right click on the displayed model: its display node's menu event
  vtkNew<vtkKivoInteractionEventData> eventData;
  eventData->SetViewNode(this->threeDNode());
  const double position[3] = { 0.0, 0.0, 0.0 };
  eventData->SetWorldPosition(position, true);
  // The event comes from the display node and not from the application logic, so openViewMenu()
  // and its clearing are not used. The count of 1 below proves that a menu opened and that Shown
  // is not left from an earlier test.
  this->Model->GetDisplayNode()->InvokeEvent(vtkKivoDisplayNode::MenuEvent, eventData);
  QCOMPARE(this->MenusShown, 1);
  QVERIFY(this->Shown.contains("EditPropertiesAction"));
  // The menu is for the model's item: its properties are offered, but none of the names in
  // ViewActionNames is visible.
  QCOMPARE(this->shownViewActions(), QStringList());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::currentModeIsChecked_data()
{
  QTest::addColumn<QString>("view");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("checked");
  // Two views with three modes each make six rows. The modes are converted to int because the
  // column is declared as int and QtTest insists on the exact type.
  for (const char* view : { "Red", "3D" })
  {
    QTest::addRow("%s, view transform", view)
      << view << int(vtkKivoInteractionNode::ViewTransform) << "MouseModeViewTransformAction";
    QTest::addRow("%s, window/level", view)
      << view << int(vtkKivoInteractionNode::AdjustWindowLevel)
      << "MouseModeAdjustWindowLevelAction";
    QTest::addRow("%s, place", view)
      << view << int(vtkKivoInteractionNode::Place) << "MouseModePlaceAction";
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::currentModeIsChecked()
{
  QFETCH(QString, view);
  QFETCH(int, mode);
  QFETCH(QString, checked);
  // Start from another mode checked in the menu
  interactionNode()->SetCurrentInteractionMode(mode == vtkKivoInteractionNode::Place
                                                 ? vtkKivoInteractionNode::ViewTransform
                                                 : vtkKivoInteractionNode::Place);
  // Opened once with the other mode, so that the wrong action is the checked one. The mode then
  // changes with no menu opening in between, and the second opening has to move the check mark.
  this->openViewMenu(view);
  interactionNode()->SetCurrentInteractionMode(mode);
  this->openViewMenu(view);
  for (const char* name : { "MouseModeViewTransformAction", "MouseModeAdjustWindowLevelAction",
                            "MouseModePlaceAction" })
  {
    QVERIFY(this->Shown.contains(name));
    // Covers all three actions, so the two other modes must be unchecked as well.
    QCOMPARE(this->action(name)->isChecked(), checked == name);
  }
  // Showing the menu only reads the mode
  QCOMPARE(interactionNode()->GetCurrentInteractionMode(), mode);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::choosingModeSetsIt_data()
{
  // The modes are written as plain numbers here, unlike in currentModeIsChecked_data(), so a
  // renumbering of the enumerators would show up in this test.
  QTest::addColumn<QString>("actionName");
  QTest::addColumn<int>("mode");
  QTest::newRow("view transform") << "MouseModeViewTransformAction" << 2;
  QTest::newRow("window/level") << "MouseModeAdjustWindowLevelAction" << 5;
  QTest::newRow("place") << "MouseModePlaceAction" << 1;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::choosingModeSetsIt()
{
  QFETCH(QString, actionName);
  QFETCH(int, mode);
  // From a mode other than the chosen one
  interactionNode()->SetCurrentInteractionMode(mode == 2 ? 5 : 2);
  // The mode before this is 5 for the row that expects 2, and 2 for the rows that expect 5 and 1,
  // so an action that did nothing would fail.
  this->openViewMenu("Red");
  this->trigger(actionName);
  QCOMPARE(interactionNode()->GetCurrentInteractionMode(), mode);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::maximizeAndRestore()
{
  this->openViewMenu("Red");
  QCOMPARE(this->action("MaximizeViewAction")->text(), QString("Maximize view"));
  this->trigger("MaximizeViewAction");
  QCOMPARE(this->layoutNode()->GetNumberOfMaximizedViewNodes(), 1);
  QCOMPARE(this->layoutNode()->GetMaximizedViewNode(0),
           static_cast<vtkKivoAbstractViewNode*>(this->redNode()));

  // The text is looked at after opening the menu again, as it is the opening that has to bring it
  // up to date with the maximised view.
  this->openViewMenu("Red");
  QCOMPARE(this->action("MaximizeViewAction")->text(), QString("Restore view layout"));
  this->trigger("MaximizeViewAction");
  QCOMPARE(this->layoutNode()->GetNumberOfMaximizedViewNodes(), 0);

  // A view inside another view's layout cannot be maximised on its own
  this->redNode()->SetParentLayoutNodeID(this->threeDNode()->GetID());
  this->openViewMenu("Red");
  QVERIFY(!this->Shown.contains("MaximizeViewAction"));
  // init() does not put the parent back, so it is done here for the tests that follow.
  this->redNode()->SetParentLayoutNodeID(nullptr);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::interactionEnabledOnlyAtShow()
{
  this->openViewMenu("Red");
  QAction* intersections = this->action("IntersectingSlicesAction");
  QAction* handles = this->action("IntersectingSlicesHandlesAction");
  QVERIFY(this->Shown.contains("IntersectingSlicesHandlesAction"));
  QVERIFY(!intersections->isChecked());
  // The handles action is listed but disabled while operation 0, the slice intersections, is off;
  // init() has switched it off.
  QVERIFY(!handles->isEnabled());

  this->trigger("IntersectingSlicesAction");
  QVERIFY(applicationLogic()->GetIntersectingSlicesEnabled(0));
  // Operation 0 is on by now, yet the handles stay disabled: the enabled state is worked out when
  // the menu is shown and not when the other switch changes. The next opening enables them.
  QVERIFY(!handles->isEnabled());

  this->openViewMenu("Red");
  QVERIFY(intersections->isChecked());
  QVERIFY(handles->isEnabled());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::togglesWriteTheirOperations_data()
{
  QTest::addColumn<QString>("actionName");
  QTest::addColumn<int>("operation"); // -1: the Red slice node's slab flag
  QTest::addColumn<bool>("from");
  // Four switches, each starting from off and from on, make eight rows, so both directions are
  // tested.
  for (bool from : { false, true })
  {
    const char* state = from ? "on" : "off";
    QTest::addRow("slice intersections %s", state) << "IntersectingSlicesAction" << 0 << from;
    QTest::addRow("interaction %s", state) << "IntersectingSlicesHandlesAction" << 1 << from;
    QTest::addRow("slab %s", state) << "EnableSlabReconstructionAction" << -1 << from;
    QTest::addRow("slab interactive %s", state)
      << "SlabReconstructionInteractiveAction" << 4 << from;
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::togglesWriteTheirOperations()
{
  QFETCH(QString, actionName);
  QFETCH(int, operation);
  QFETCH(bool, from);
  // A function and not a stored value, because it has to read the state after the trigger. A
  // negative operation reads the slab flag of the Red slice node.
  auto value = [operation, this]
  {
    return operation < 0 ? this->redNode()->GetSlabReconstructionEnabled()
                         : applicationLogic()->GetIntersectingSlicesEnabled(operation);
  };
  // The partners on, so that every switch is enabled
  applicationLogic()->SetIntersectingSlicesEnabled(0, true);
  this->redNode()->SetSlabReconstructionEnabled(true);
  // Comes after the partners are switched on, so that the row's own start value wins. For
  // "interaction off", operations 0 and the slab are on, operation 1 is set to false, and the
  // trigger has to make it true.
  if (operation < 0)
  {
    this->redNode()->SetSlabReconstructionEnabled(from);
  }
  else
  {
    applicationLogic()->SetIntersectingSlicesEnabled(operation, from);
  }
  this->openViewMenu("Red");
  QAction* toggle = this->action(actionName);
  // Checked before the trigger: a menu that showed the wrong state would write the wrong one when
  // toggled.
  QCOMPARE(toggle->isChecked(), from);
  QVERIFY(toggle->isEnabled());
  this->trigger(actionName);
  QCOMPARE(value(), !from);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::copyImage_data()
{
  QTest::addColumn<QString>("view");
  QTest::newRow("slice view") << "Red";
  QTest::newRow("3D view") << "3D";
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::copyImage()
{
  QFETCH(QString, view);
  QWidget* viewWidget = this->LayoutManager->viewWidget(this->viewNode(view));
  // The view inside the widget, since the copied image is compared with the size of the view
  // alone. The cast gives both branches a common type.
  QWidget* rendered =
    view == "Red" ? static_cast<QWidget*>(qobject_cast<qKivoSliceWidget*>(viewWidget)->sliceView())
                  : qobject_cast<qKivoThreeDWidget*>(viewWidget)->threeDView();
  // Replaces an image still on the clipboard from the previous row, which could otherwise pass for
  // the new one.
  QGuiApplication::clipboard()->setText("before");
  this->openViewMenu(view);
  this->trigger("CopyImageAction");
  const QImage copied = QGuiApplication::clipboard()->image();
  // Kept for looking at after a run, one picture per row, such as ViewContextMenuCopyImageRed.png.
  // It goes to the system's temporary directory and not to Files, so it outlives the test.
  copied.save(QDir::temp().filePath(QString("ViewContextMenuCopyImage%1.png").arg(view)));
  // An empty clipboard gives a null image of size 0 x 0, which fails here before any pixel is
  // read.
  QCOMPARE(copied.size(), rendered->size());
  // The data in the middle (volume or sphere) stands out from the background beside it: at the
  // left edge of the same row
  const QPoint middle = copied.rect().center();
  QVERIFY(copied.pixel(middle) != copied.pixel(2, middle.y()));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::refocusCamera()
{
  // Three different values, one negative and one with a fraction, so that swapped axes, a lost
  // sign or rounding would be noticed.
  const double point[3] = { 3.0, -4.0, 5.5 };
  this->openViewMenu("3D", point);
  this->trigger("RefocusCameraAction");
  const double* focalPoint = this->threeDCamera()->GetFocalPoint();
  for (int i = 0; i < 3; ++i)
  {
    QCOMPARE(focalPoint[i], point[i]);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::refocusAllCameras()
{
  // A second camera, of no view
  vtkNew<vtkKivoCameraNode> other;
  this->Scene->AddNode(other);
  const double point[3] = { -2.0, 7.0, 1.25 };
  this->openViewMenu("Red", point);
  this->trigger("RefocusAllCamerasAction");
  // The view's camera and the one that no view uses must both move. GetPointer() gives the list
  // two elements of the same pointer type.
  for (vtkKivoCameraNode* camera : { this->threeDCamera(), other.GetPointer() })
  {
    for (int i = 0; i < 3; ++i)
    {
      QCOMPARE(camera->GetFocalPoint()[i], point[i]);
    }
  }
  // Takes the additional camera out again, so later tests start with the cameras of the views.
  this->Scene->RemoveNode(other);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::refocusWithoutWorldPosition_data()
{
  QTest::addColumn<QString>("view");
  QTest::addColumn<QString>("actionName");
  QTest::addColumn<QString>("slot");
  QTest::newRow("one camera") << "3D"
                              << "RefocusCameraAction"
                              << "refocusCamera";
  QTest::newRow("all cameras") << "Red"
                               << "RefocusAllCamerasAction"
                               << "refocusAllCameras";
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::refocusWithoutWorldPosition()
{
  QFETCH(QString, view);
  QFETCH(QString, actionName);
  QFETCH(QString, slot);
  const double start[3] = { 1.0, 2.0, 3.0 };
  // A known focal point, as earlier tests have moved the camera and init() does not reset it.
  this->threeDCamera()->SetFocalPoint(start);
  this->openViewMenu(view);
  // Must be announced before the trigger. QtTest fails the test if the message does not come, so
  // this also proves that the slot noticed the missing position; %1 becomes the slot name of the
  // row.
  QTest::ignoreMessage(
    QtCriticalMsg,
    QRegularExpression(QString("qOrvexSubjectHierarchyViewContextMenuPlugin::%1\\(\\): Failed to "
                               "get world position$")
                         .arg(slot)));
  this->trigger(actionName);
  for (int i = 0; i < 3; ++i)
  {
    QCOMPARE(this->threeDCamera()->GetFocalPoint()[i], start[i]);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::resetFieldOfView()
{
  vtkKivoSliceNode* red = this->redNode();
  // Much wider than the volume, so that fitting has something to change; the third component is
  // kept as it was.
  red->SetFieldOfView(400.0, 200.0, red->GetFieldOfView()[2]);
  this->openViewMenu("Red");
  this->trigger("FitViewAction");
  // The 16 mm square volume fills the narrower side of the view
  const double* fieldOfView = red->GetFieldOfView();
  // Fitted, the narrower side comes to about 16 mm; a view twice as wide as high would show 32 x
  // 16. The limit of 20 rules out the 200 set above, and the 15.9 below makes sure that neither
  // side cuts off the volume.
  QVERIFY2(qMin(fieldOfView[0], fieldOfView[1]) < 20.0,
           qPrintable(QString("%1 x %2").arg(fieldOfView[0]).arg(fieldOfView[1])));
  QVERIFY(fieldOfView[0] >= 15.9 && fieldOfView[1] >= 15.9);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::centerView()
{
  vtkKivoCameraNode* camera = this->threeDCamera();
  // About 520 mm from the origin (300 times the root of 3), far outside the sphere, so the camera
  // can't be near its target by chance.
  const double away[3] = { 300.0, 300.0, 300.0 };
  camera->SetFocalPoint(away);
  this->openViewMenu("3D");
  this->trigger("CenterViewAction");
  // Back on the model around the origin
  const double origin[3] = { 0.0, 0.0, 0.0 };
  // The function returns the squared distance; below 1.0 it means less than 1 mm from the origin.
  QVERIFY(vtkMath::Distance2BetweenPoints(camera->GetFocalPoint(), origin) < 1.0);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::configureSliceViewAnnotations()
{
  // The spy has to exist before the action is triggered, as it records signals from its creation
  // on.
  QSignalSpy selected(this->LayoutManager, &qOrvexLayoutManager::selectModule);
  this->openViewMenu("Red");
  this->trigger("ConfigureSliceViewAnnotationsAction");
  QCOMPARE(selected.count(), 1);
  QCOMPARE(selected.at(0).at(0).toString(), QString("DataProbe"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::rightClickInRedSliceView()
{
  qKivoSliceView* sliceView = this->LayoutManager->sliceWidget("Red")->sliceView();
  QVTKOpenGLNativeWidget* renderWidget = sliceView->VTKWidget();
  QVERIFY(renderWidget);
  // Off the centre and at different fractions of width and height, so that exchanged axes or a y
  // axis that is not turned over would give another position.
  const QPoint click(renderWidget->width() / 3, renderWidget->height() / 4);
  // Neither init() nor openViewMenu() clears this, so data from an earlier menu is removed before
  // the click.
  this->Recorder->LastEventData.clear();
  // Press and release at the same point with no move between them, so it is a click and not a
  // drag. Both are delivered before the next line runs.
  QTest::mousePress(renderWidget, Qt::RightButton, Qt::NoModifier, click);
  QTest::mouseRelease(renderWidget, Qt::RightButton, Qt::NoModifier, click);
  QCOMPARE(this->MenusShown, 1);
  QVERIFY(this->Shown.contains("ConfigureSliceViewAnnotationsAction"));

  const QVariantMap eventData = this->Recorder->LastEventData;
  QCOMPARE(eventData.value("ViewNodeID").toString(), QString("vtkKivoSliceNodeRed"));
  const QVariantList world = eventData.value("WorldPosition").toList();
  // Makes sure there are three components before the loop below reads them by index.
  QCOMPARE(world.size(), 3);
  // The clicked pixel in the view's XY coordinates (origin bottom left) taken to RAS
  const double ratio = renderWidget->devicePixelRatioF();
  // Qt counts y from the top and in logical pixels, the view from the bottom and in device pixels.
  // In a widget 400 high, y = 100 becomes 400 - 100 - 1 = 299, times the ratio. The last component
  // of 1.0 lets the matrix apply its translation.
  const double xy[4] = { click.x() * ratio, (renderWidget->height() - click.y() - 1) * ratio, 0.0,
                         1.0 };
  double ras[4];
  this->redNode()->GetXYToRAS()->MultiplyPoint(xy, ras);
  // Within a pixel
  const double pixel = this->redNode()->GetFieldOfView()[0] / renderWidget->width();
  // The allowed difference is the width of one widget pixel in mm, which leaves room for rounding
  // between logical and device pixels.
  for (int i = 0; i < 3; ++i)
  {
    QVERIFY2(qAbs(world[i].toDouble() - ras[i]) <= pixel,
             qPrintable(QString("%1: %2 vs %3").arg(i).arg(world[i].toDouble()).arg(ras[i])));
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyViewContextMenuPluginTest::slotsAfterViewDeletedChangeNothing()
{
  // Kept alive, whatever becomes of the view's camera in the scene
  vtkSmartPointer<vtkKivoCameraNode> camera = this->threeDCamera();
  const double focalPoint[3] = { 1.0, 2.0, 3.0 };
  camera->SetFocalPoint(focalPoint);
  const double point[3] = { 9.0, 9.0, 9.0 };
  // With a position, so that RefocusCameraAction further down fails for want of the camera widget
  // and not for want of a position, which is a different message.
  this->openViewMenu("3D", point);
  // Neither pointer keeps its object alive; both turn null when it is deleted, which is how the
  // checks below see that the view is gone. The check that the first is set now gives its later
  // null a meaning.
  vtkWeakPointer<vtkKivoCameraWidget> cameraWidget = this->cameraWidget();
  QPointer<QWidget> widget = this->LayoutManager->viewWidget(this->threeDNode());
  QVERIFY(cameraWidget);

  // The 3D view goes: its node, widget and camera widget
  this->Scene->RemoveNode(this->threeDNode());
  // Widgets given to deleteLater() go when their deferred delete event is handled. Sending it here
  // avoids waiting for the event loop.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!widget);
  QVERIFY(!cameraWidget);

  // From here on no menu is opened, so the actions run with what the last opening gave the
  // plug-in, although its view no longer exists.
  QGuiApplication::clipboard()->setText("before");
  this->action("MaximizeViewAction")->trigger();
  // No message is expected here, just that nothing is maximised.
  QCOMPARE(this->layoutNode()->GetNumberOfMaximizedViewNodes(), 0);
  // Each expected warning is announced right before its trigger; one that does not come fails the
  // test.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("::saveScreenshot\\(\\) failed: cannot get view widget "
                                          "from layout manager$"));
  this->action("CopyImageAction")->trigger();
  // The text is still there, so no image was put on the clipboard in its place.
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
  QTest::ignoreMessage(
    QtWarningMsg, QRegularExpression("::refocusCamera\\(\\) failed: camera widget not found.$"));
  this->action("RefocusCameraAction")->trigger();
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("::toggleTiltLock\\(\\) failed: camera "
                                                        "widget not found.$"));
  this->action("TiltLockAction")->trigger();
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("::centerThreeDView\\(\\) failed: "
                                                        "threeDWidget not found$"));
  this->action("CenterViewAction")->trigger();
  // The camera kept alive above must still look at (1, 2, 3): neither refocusing to the menu's (9,
  // 9, 9) nor centring may have reached it.
  for (int i = 0; i < 3; ++i)
  {
    QCOMPARE(camera->GetFocalPoint()[i], focalPoint[i]);
  }
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // The test class is handed to the helper as a type, and the helper's result becomes the exit
  // status of the program.
  return qOrvexTestingExecInGUIApplication<qOrvexSubjectHierarchyViewContextMenuPluginTest>(argc,
                                                                                            argv);
}

#include "qOrvexSubjectHierarchyViewContextMenuPluginTest.moc"
