/*
 * Checks how displayable managers are made from class names, gathered in a group and kept in step
 * with a renderer, a view node and a scene. A testing manager counts its create and update calls
 * and records the nodes it is told about, so the tests can tell one notification from several.
 * Groups come either from a factory, which makes a manager for each registered name, or are filled
 * by hand. The view factories and the class registrations made by the AutoInit call last for the
 * whole process. Tests that put a temporary name into a shared factory take it out again, and the
 * first test has to run before any other makes the testing manager available.
 */
#include "vtkKivoDisplayableManagerGroup.h"

#include "halvaneVTKEventCounter.h"
#include "vtkKivoAbstractSliceViewDisplayableManager.h"
#include "vtkKivoAbstractThreeDViewDisplayableManager.h"
#include "vtkKivoApplicationLogic.h"
#include "vtkKivoCrosshairDisplayableManager.h"
#include "vtkKivoCrosshairNode.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoLightBoxRendererManagerProxy.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoSliceViewDisplayableManagerFactory.h"
#include "vtkKivoTestingDisplayableManagers.h"
#include "vtkKivoThreeDViewDisplayableManagerFactory.h"
#include "vtkKivoViewNode.h"
#include "vtkKivoWindowLevelWidget.h"

#include <vtkCamera.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkVersionMacros.h>

#include <QTest>

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

namespace
{
/// The names slice views register, in their order.
const Strings SliceViewNames = { "vtkKivoVolumeGlyphSliceDisplayableManager",
                                 "vtkKivoModelSliceDisplayableManager",
                                 "vtkKivoCrosshairDisplayableManager",
                                 "vtkKivoOrientationMarkerDisplayableManager",
                                 "vtkKivoRulerDisplayableManager",
                                 "vtkKivoScalarBarDisplayableManager" };

/// The names 3D views register, in their order.
const Strings ThreeDViewNames = {
  "vtkKivoCameraDisplayableManager",      "vtkKivoViewDisplayableManager",
  "vtkKivoModelDisplayableManager",       "vtkKivoThreeDReformatDisplayableManager",
  "vtkKivoCrosshairDisplayableManager3D", "vtkKivoOrientationMarkerDisplayableManager",
  "vtkKivoRulerDisplayableManager"
};

// Lists the class names the managers report themselves, in group order, so a comparison shows what
// was really made and not what was asked for.
Strings ManagerNames(vtkKivoDisplayableManagerGroup* group)
{
  Strings names;
  for (int i = 0; i < group->GetDisplayableManagerCount(); ++i)
  {
    names.emplace_back(group->GetNthDisplayableManager(i)->GetClassName());
  }
  return names;
}

// Adopts the reference the caller received with the group, so the group is destroyed when the last
// smart pointer to it goes.
vtkSmartPointer<vtkKivoDisplayableManagerGroup> TakeGroup(vtkKivoDisplayableManagerGroup* group)
{
  return vtkSmartPointer<vtkKivoDisplayableManagerGroup>::Take(group);
}

// Makes a manager by class name and owns the reference that comes with it. A name that cannot be
// made gives an empty pointer, which the tests check as false.
vtkSmartPointer<vtkKivoAbstractDisplayableManager> Instantiate(const char* className)
{
  return vtkSmartPointer<vtkKivoAbstractDisplayableManager>::Take(
    vtkKivoDisplayableManagerGroup::InstantiateDisplayableManager(className));
}

/// A light-box proxy answering with the renderers of two panes.
class vtkTestingPaneProxy : public vtkKivoLightBoxRendererManagerProxy
{
public:
  static vtkTestingPaneProxy* New();
  vtkTypeMacro(vtkTestingPaneProxy, vtkKivoLightBoxRendererManagerProxy);
  // Only the ids 0 and 1 have a pane; any other id, negative ones included, answers null.
  vtkRenderer* GetRenderer(int id) override
  {
    return id >= 0 && id < 2 ? this->Panes[id].GetPointer() : nullptr;
  }
  vtkNew<vtkRenderer> Panes[2];
};
vtkStandardNewMacro(vtkTestingPaneProxy);

/// Overrides of VTK's object factory: the light-box proxy and two class names of managers, one
/// of which makes an object that is no manager.
class vtkTestingOverrides : public vtkObjectFactory
{
public:
  // Written by hand instead of with the standard macro, so it has to call InitializeObjectBase
  // itself after the plain new. The caller owns the returned reference.
  static vtkTestingOverrides* New()
  {
    auto* factory = new vtkTestingOverrides;
    factory->InitializeObjectBase();
    return factory;
  }
  vtkTypeMacro(vtkTestingOverrides, vtkObjectFactory);
  // VTK compares this text with its own version when the factory is registered, so it has to come
  // from the headers the test is built with.
  const char* GetVTKSourceVersion() override { return VTK_SOURCE_VERSION; }
  const char* GetDescription() override { return "test overrides"; }

protected:
  vtkTestingOverrides()
  {
    // The arguments are the class asked for, the class made instead, a description, the enabled
    // flag and the function that makes the object. While this factory is registered, New() of the
    // proxy gives a vtkTestingPaneProxy.
    this->RegisterOverride("vtkKivoLightBoxRendererManagerProxy", "vtkTestingPaneProxy",
                           "pane proxy", 1,
                           []() -> vtkObject* { return vtkTestingPaneProxy::New(); });
    this->RegisterOverride("vtkTestingOverriddenManager", "vtkKivoTestingDisplayableManager",
                           "manager", 1,
                           []() -> vtkObject* { return vtkKivoTestingDisplayableManager::New(); });
    // A camera is a valid VTK object but no displayable manager, which lets a test see that the
    // type of an overriding object is checked.
    this->RegisterOverride("vtkTestingNoManager", "vtkCamera", "no manager", 1,
                           []() -> vtkObject* { return vtkCamera::New(); });
  }
};
} // namespace

/// Groups of displayable managers, their making by class name and what the managers' base
/// does with the view node and the scene.
class vtkKivoDisplayableManagerGroupTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Has to stay first: Qt Test runs the slots in the order they are declared, and later ones
  // register the testing manager for the rest of the process.
  void libraryOfItsOwnMakesItsClassesInstantiable();
  void objectFactoryOverridesComeFirst();
  void everyNameTheViewsRegisterIsInstantiable_data();
  void everyNameTheViewsRegisterIsInstantiable();
  void groupHoldsOneManagerPerRegisteredName_data();
  void groupHoldsOneManagerPerRegisteredName();
  void laterRegistrationReachesEveryGroup();
  void lookupByClassNameAndNodeForwarding();
  void managersAskTheGroupForRenders();
  void createRunsOnceRendererAndViewNodeAreKnown();
  void sceneBatchTurnsNodeHooksIntoOneUpdate();
  void deletedViewNodeAndSceneLeaveTheGroupSafe();
  void lightBoxProxyGivesPaneRenderers();
  void findCrosshairNode_data();
  void findCrosshairNode();
  void windowLevelModeNames_data();
  void windowLevelModeNames();
  void unknownWindowLevelModeNamesAreAdjust_data();
  void unknownWindowLevelModeNamesAreAdjust();
};

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerGroupTest::libraryOfItsOwnMakesItsClassesInstantiable()
{
  // The class is linked in but not yet known by name; the AutoInit call on the next line is what
  // makes the same request succeed.
  QVERIFY(!Instantiate("vtkKivoTestingDisplayableManager"));
  vtkKivoTestingDisplayableManagers_AutoInit_Construct();
  vtkSmartPointer<vtkKivoAbstractDisplayableManager> manager =
    Instantiate("vtkKivoTestingDisplayableManager");
  QVERIFY(manager);
  QCOMPARE(std::string(manager->GetClassName()), std::string("vtkKivoTestingDisplayableManager"));
  // The smart pointer holds the only reference, so making a manager by name leaves no hidden owner
  // behind.
  QCOMPARE(manager->GetReferenceCount(), 1);
  QVERIFY(!Instantiate("vtkKivoUnknownDisplayableManager"));
  QVERIFY(!Instantiate(""));
  QVERIFY(!Instantiate(nullptr));
}

void vtkKivoDisplayableManagerGroupTest::objectFactoryOverridesComeFirst()
{
  vtkNew<vtkTestingOverrides> overrides;
  vtkObjectFactory::RegisterFactory(overrides);
  vtkSmartPointer<vtkKivoAbstractDisplayableManager> manager =
    Instantiate("vtkTestingOverriddenManager");
  // The override does make an object here, but it is a camera, so the request has to end with
  // null.
  const bool noManager = !Instantiate("vtkTestingNoManager");
  vtkSmartPointer<vtkKivoLightBoxRendererManagerProxy> proxy =
    vtkSmartPointer<vtkKivoLightBoxRendererManagerProxy>::Take(
      vtkKivoLightBoxRendererManagerProxy::New());
  // The overrides are removed before anything is checked, because a failing QVERIFY or QCOMPARE
  // returns from the function at once and would leave them active for the tests that follow.
  vtkObjectFactory::UnRegisterFactory(overrides);

  QVERIFY(manager);
  QCOMPARE(std::string(manager->GetClassName()), std::string("vtkKivoTestingDisplayableManager"));
  QVERIFY(noManager);
  QCOMPARE(std::string(proxy->GetClassName()), std::string("vtkTestingPaneProxy"));
  // Without the override, the base itself.
  vtkNew<vtkKivoLightBoxRendererManagerProxy> plain;
  // This proxy was made after the overrides were removed, so New() gives the plain class again,
  // which has no renderer for pane 0.
  QCOMPARE(std::string(plain->GetClassName()), std::string("vtkKivoLightBoxRendererManagerProxy"));
  QVERIFY(plain->IsA("vtkKivoAbstractLogic"));
  QVERIFY(plain->GetRenderer(0) == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerGroupTest::everyNameTheViewsRegisterIsInstantiable_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<QString>("base");
  const QString slice = "vtkKivoAbstractSliceViewDisplayableManager";
  const QString threeD = "vtkKivoAbstractThreeDViewDisplayableManager";
  // The orientation marker and ruler managers are registered by both kinds of view, so they are
  // only required to derive from the common base.
  const QString any = "vtkKivoAbstractDisplayableManager";
  const std::vector<std::pair<QString, QString>> rows = {
    { "vtkKivoVolumeGlyphSliceDisplayableManager", slice },
    { "vtkKivoModelSliceDisplayableManager", slice },
    { "vtkKivoCrosshairDisplayableManager", slice },
    { "vtkKivoOrientationMarkerDisplayableManager", any },
    { "vtkKivoRulerDisplayableManager", any },
    { "vtkKivoScalarBarDisplayableManager", slice },
    { "vtkKivoCameraDisplayableManager", threeD },
    { "vtkKivoViewDisplayableManager", threeD },
    { "vtkKivoModelDisplayableManager", threeD },
    { "vtkKivoThreeDReformatDisplayableManager", threeD },
    { "vtkKivoCrosshairDisplayableManager3D", threeD },
  };
  // The slice list has six names and the 3D list seven. Two names occur in both, which leaves
  // eleven rows.
  for (const auto& row : rows)
  {
    QTest::newRow(qPrintable(row.first)) << row.first << row.second;
  }
}

void vtkKivoDisplayableManagerGroupTest::everyNameTheViewsRegisterIsInstantiable()
{
  QFETCH(QString, className);
  QFETCH(QString, base);
  // Nothing is registered here beforehand: the class name alone has to be enough to make the
  // manager.
  vtkSmartPointer<vtkKivoAbstractDisplayableManager> manager =
    Instantiate(className.toUtf8().constData());
  QVERIFY(manager);
  QCOMPARE(QString(manager->GetClassName()), className);
  QVERIFY(manager->IsA(base.toUtf8().constData()));
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerGroupTest::groupHoldsOneManagerPerRegisteredName_data()
{
  QTest::addColumn<bool>("sliceViews");
  QTest::newRow("slice view factory") << true;
  QTest::newRow("3D view factory") << false;
}

void vtkKivoDisplayableManagerGroupTest::groupHoldsOneManagerPerRegisteredName()
{
  QFETCH(bool, sliceViews);
  // The two factories are different types, so one branch is cast to the base to give the
  // conditional expression a common type.
  vtkKivoDisplayableManagerFactory* factory =
    sliceViews ? static_cast<vtkKivoDisplayableManagerFactory*>(
                   vtkKivoSliceViewDisplayableManagerFactory::GetInstance())
               : vtkKivoThreeDViewDisplayableManagerFactory::GetInstance();
  const Strings& names = sliceViews ? SliceViewNames : ThreeDViewNames;
  // Registered the way the views do it, with a name nobody can make in the middle.
  for (size_t i = 0; i < names.size(); ++i)
  {
    // Puts the unknown name after the second real one, so the managers that follow it show that a
    // failure does not stop the rest from being made.
    if (i == 2)
    {
      factory->RegisterDisplayableManager("vtkKivoMissingDisplayableManager");
    }
    // The factory is shared by the whole process, so a name that is already there is skipped and
    // keeps its place.
    if (!factory->IsDisplayableManagerRegistered(names[i].c_str()))
    {
      factory->RegisterDisplayableManager(names[i].c_str());
    }
  }
  vtkNew<vtkRenderer> renderer;
  // Counts the warnings the factory fires while it makes the group. One is expected, for the
  // single name that cannot be made.
  halvaneVTKEventCounter warnings(factory, vtkCommand::WarningEvent);
  vtkSmartPointer<vtkKivoDisplayableManagerGroup> group =
    TakeGroup(factory->InstantiateDisplayableManagers(renderer));
  // Taken out before the checks, so that a failing check cannot leave the unknown name in the
  // shared factory.
  factory->UnRegisterDisplayableManager("vtkKivoMissingDisplayableManager");

  QCOMPARE(group->GetReferenceCount(), 1);
  // The managers appear in the order of registration, and the unknown name leaves no gap or null
  // entry.
  QCOMPARE(ManagerNames(group), names);
  QCOMPARE(warnings.Count, 1);
  QVERIFY2(warnings.LastText.find(
             "Failed to instantiate displayable manager vtkKivoMissingDisplayableManager") !=
             std::string::npos,
           warnings.LastText.c_str());
  QCOMPARE(group->GetRenderer(), renderer.GetPointer());
  for (int i = 0; i < group->GetDisplayableManagerCount(); ++i)
  {
    vtkKivoAbstractDisplayableManager* manager = group->GetNthDisplayableManager(i);
    // Each manager knows its group, yet the group's reference count of one above shows that this
    // link does not own the group.
    QCOMPARE(manager->GetDisplayableManagerGroup(), group.GetPointer());
    QCOMPARE(manager->GetRenderer(), renderer.GetPointer());
    // The group holds the one reference.
    QCOMPARE(manager->GetReferenceCount(), 1);
  }
}

void vtkKivoDisplayableManagerGroupTest::laterRegistrationReachesEveryGroup()
{
  // A module loaded after the main window made its views registers its manager then.
  vtkKivoTestingDisplayableManagers_AutoInit_Construct();
  // A factory of its own keeps these registrations out of the shared ones.
  vtkNew<vtkKivoDisplayableManagerFactory> factory;
  factory->RegisterDisplayableManager("vtkKivoViewDisplayableManager");
  vtkNew<vtkRenderer> renderer;
  vtkSmartPointer<vtkKivoDisplayableManagerGroup> earlier =
    TakeGroup(factory->InstantiateDisplayableManagers(renderer));
  vtkSmartPointer<vtkKivoDisplayableManagerGroup> gone =
    TakeGroup(factory->InstantiateDisplayableManagers(renderer));
  // Destroys the second group before the next registration, so the factory has to cope with a
  // group that no longer exists.
  gone = nullptr;
  factory->RegisterDisplayableManager("vtkKivoTestingDisplayableManager");
  vtkSmartPointer<vtkKivoDisplayableManagerGroup> later =
    TakeGroup(factory->InstantiateDisplayableManagers(renderer));
  // The earlier group received the new manager through the late registration, the later one when
  // it was made. Both must end up with the same two managers in the same order.
  for (vtkKivoDisplayableManagerGroup* group : { earlier.GetPointer(), later.GetPointer() })
  {
    QCOMPARE(ManagerNames(group),
             (Strings{ "vtkKivoViewDisplayableManager", "vtkKivoTestingDisplayableManager" }));
  }
  // The manager added afterwards was also given the renderer its group had been using since it was
  // made.
  QCOMPARE(earlier->GetNthDisplayableManager(1)->GetRenderer(), renderer.GetPointer());
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerGroupTest::lookupByClassNameAndNodeForwarding()
{
  vtkKivoTestingDisplayableManagers_AutoInit_Construct();
  vtkNew<vtkKivoApplicationLogic> logic;
  vtkNew<vtkKivoScene> scene;
  logic->SetKivoScene(scene);
  vtkNew<vtkKivoDisplayableManagerFactory> factory;
  // The logic is set on the factory before the group is made; the checks further down show that it
  // reached the group and its managers from there.
  factory->SetKivoApplicationLogic(logic);
  for (const char* name : { "vtkKivoCameraDisplayableManager", "vtkKivoViewDisplayableManager",
                            "vtkKivoTestingDisplayableManager" })
  {
    factory->RegisterDisplayableManager(name);
  }
  vtkNew<vtkRenderer> renderer;
  vtkSmartPointer<vtkKivoDisplayableManagerGroup> group =
    TakeGroup(factory->InstantiateDisplayableManagers(renderer));

  vtkKivoAbstractDisplayableManager* view =
    group->GetDisplayableManagerByClassName("vtkKivoViewDisplayableManager");
  QVERIFY(view);
  QCOMPARE(std::string(view->GetClassName()), std::string("vtkKivoViewDisplayableManager"));
  QCOMPARE(view, group->GetNthDisplayableManager(1));
  // The lookup wants the exact class name: other letter case fails, and so does the name of a base
  // class that the managers derive from.
  QVERIFY(!group->GetDisplayableManagerByClassName("vtkkivoviewdisplayablemanager"));
  QVERIFY(!group->GetDisplayableManagerByClassName("vtkKivoAbstractDisplayableManager"));
  QVERIFY(!group->GetDisplayableManagerByClassName(nullptr));
  // Three managers occupy the indices 0 to 2. Both 3 and -1 are out of range and give null.
  QVERIFY(!group->GetNthDisplayableManager(3));
  QVERIFY(!group->GetNthDisplayableManager(-1));

  // Held once; null is ignored.
  group->AddDisplayableManager(view);
  group->AddDisplayableManager(nullptr);
  // Adding a manager that is already in the group and adding null both leave the count at three.
  QCOMPARE(group->GetDisplayableManagerCount(), 3);

  vtkNew<vtkKivoViewNode> viewNode;
  viewNode->SetLayoutName("1");
  scene->AddNode(viewNode);
  group->SetKivoDisplayableNode(viewNode);
  for (int i = 0; i < 3; ++i)
  {
    QCOMPARE(group->GetNthDisplayableManager(i)->GetKivoDisplayableNode(),
             static_cast<vtkKivoNode*>(viewNode));
    // No scene was set on the managers themselves; they have it once the group is given a view
    // node that belongs to that scene.
    QCOMPARE(group->GetNthDisplayableManager(i)->GetKivoScene(), scene.GetPointer());
  }
  // A manager added later gets the view node too.
  vtkNew<vtkKivoTestingDisplayableManager> late;
  group->AddDisplayableManager(late);
  QCOMPARE(late->GetKivoDisplayableNode(), static_cast<vtkKivoNode*>(viewNode));
  // The group already had its renderer and view node, so joining it was enough for the late
  // manager to be created, exactly once.
  QCOMPARE(late->CreateCount, 1);
  QCOMPARE(group->GetNthDisplayableManager(3),
           static_cast<vtkKivoAbstractDisplayableManager*>(late));

  // Application logic and interaction node reach the managers.
  QCOMPARE(group->GetKivoApplicationLogic(), logic.GetPointer());
  QCOMPARE(late->GetKivoApplicationLogic(), logic.GetPointer());
  QVERIFY(late->GetInteractionNode());
  // The interaction node a manager reports is the very object the application logic holds, not one
  // of its own.
  QCOMPARE(late->GetInteractionNode(), logic->GetInteractionNode());

  // Clearing the view node takes the scene and the interaction node away from the managers as
  // well.
  group->SetKivoDisplayableNode(nullptr);
  QVERIFY(!late->GetKivoDisplayableNode());
  QVERIFY(!late->GetKivoScene());
  QVERIFY(!late->GetInteractionNode());
}

void vtkKivoDisplayableManagerGroupTest::managersAskTheGroupForRenders()
{
  vtkNew<vtkKivoDisplayableManagerGroup> group;
  vtkNew<vtkKivoTestingDisplayableManager> manager;
  group->AddDisplayableManager(manager);
  // Observes the group and not the manager, so the request made through the manager counts only if
  // it is passed on to the group.
  halvaneVTKEventCounter renders(group, 74);
  manager->RequestRender();
  group->RequestRender();
  QCOMPARE(renders.Count, 2);
  // A manager out of any group asks nobody.
  vtkNew<vtkKivoTestingDisplayableManager> alone;
  alone->RequestRender();
  // The count stays at two: a manager without a group accepts the request and nothing reaches this
  // group.
  QCOMPARE(renders.Count, 2);
}

void vtkKivoDisplayableManagerGroupTest::createRunsOnceRendererAndViewNodeAreKnown()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoViewNode> one, two;
  scene->AddNode(one);
  scene->AddNode(two);
  vtkNew<vtkKivoDisplayableManagerGroup> group;
  vtkNew<vtkKivoTestingDisplayableManager> manager;
  group->AddDisplayableManager(manager);
  group->SetKivoDisplayableNode(one);
  // The view node is known but the renderer is not, so creation has to wait.
  QCOMPARE(manager->CreateCount, 0);
  vtkNew<vtkRenderer> renderer;
  group->Initialize(nullptr, renderer);
  // With the renderer the second condition is met, and the manager is created and updated once
  // each.
  QCOMPARE(manager->CreateCount, 1);
  QCOMPARE(manager->UpdateCount, 1);
  group->SetKivoDisplayableNode(two);
  // Setting the same node again changes nothing. The update count goes from 1 to 2 for the switch
  // from one to two, and creation is not repeated.
  group->SetKivoDisplayableNode(two);
  QCOMPARE(manager->CreateCount, 1);
  QCOMPARE(manager->UpdateCount, 2);
  // The view node's changes reach the manager; the previous node's no longer do.
  two->SetLayoutLabel("T");
  one->SetLayoutLabel("O");
  // Both nodes were changed, but only the change of the current node is counted.
  QCOMPARE(manager->DisplayableNodeModifiedCount, 1);
}

void vtkKivoDisplayableManagerGroupTest::sceneBatchTurnsNodeHooksIntoOneUpdate()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoViewNode> viewNode;
  scene->AddNode(viewNode);
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkKivoDisplayableManagerGroup> group;
  group->Initialize(nullptr, renderer);
  vtkNew<vtkKivoTestingDisplayableManager> manager;
  group->AddDisplayableManager(manager);
  group->SetKivoDisplayableNode(viewNode);
  // This one update comes from setting the view node and is the base for the counts that follow.
  QCOMPARE(manager->UpdateCount, 1);

  vtkNew<vtkKivoModelNode> first;
  scene->AddNode(first);
  scene->RemoveNode(first);
  // Outside a batch each node is reported to the hooks as it is added or removed. The test still
  // holds the node, so its address remains valid for the comparison.
  QCOMPARE(manager->AddedNodes, std::vector<vtkKivoNode*>{ first.GetPointer() });
  QCOMPARE(manager->RemovedNodes, std::vector<vtkKivoNode*>{ first.GetPointer() });

  // Nested batches: hooks wait, one update when the outer one ends.
  scene->StartState(vtkKivoScene::BatchProcessState);
  scene->StartState(vtkKivoScene::ImportState);
  vtkNew<vtkKivoModelNode> second, third;
  scene->AddNode(second);
  scene->AddNode(third);
  scene->RemoveNode(second);
  scene->EndState(vtkKivoScene::ImportState);
  // The inner state has ended but the outer one is still open, so no update may have run yet.
  QCOMPARE(manager->UpdateCount, 1);
  scene->EndState(vtkKivoScene::BatchProcessState);
  // The end of the outer state brings a single update for two additions and one removal.
  QCOMPARE(manager->UpdateCount, 2);
  // Both lists still hold only the first node: the nodes handled during the batch are not reported
  // one by one afterwards.
  QCOMPARE(manager->AddedNodes.size(), size_t(1));
  QCOMPARE(manager->RemovedNodes.size(), size_t(1));

  // A close (its end and the end of its batch) is one update too.
  scene->Clear(0);
  QCOMPARE(manager->UpdateCount, 3);
  // The close raises the update count from 2 to 3, while the removal hook stays silent.
  QCOMPARE(manager->RemovedNodes.size(), size_t(1));
}

void vtkKivoDisplayableManagerGroupTest::deletedViewNodeAndSceneLeaveTheGroupSafe()
{
  vtkKivoTestingDisplayableManagers_AutoInit_Construct();
  vtkKivoThreeDViewDisplayableManagerFactory* factory =
    vtkKivoThreeDViewDisplayableManagerFactory::GetInstance();
  // Adds only the names that are missing, so the test works whether or not an earlier one has
  // already filled the shared factory.
  for (const std::string& name : ThreeDViewNames)
  {
    if (!factory->IsDisplayableManagerRegistered(name.c_str()))
    {
      factory->RegisterDisplayableManager(name.c_str());
    }
  }
  factory->RegisterDisplayableManager("vtkKivoTestingDisplayableManager");
  vtkNew<vtkRenderer> renderer;
  vtkSmartPointer<vtkKivoDisplayableManagerGroup> group =
    TakeGroup(factory->InstantiateDisplayableManagers(renderer));
  // Takes the testing manager out of the shared factory again. The group already made keeps its
  // manager, which the lookup below relies on.
  factory->UnRegisterDisplayableManager("vtkKivoTestingDisplayableManager");
  auto* recorder = vtkKivoTestingDisplayableManager::SafeDownCast(
    group->GetDisplayableManagerByClassName("vtkKivoTestingDisplayableManager"));
  QVERIFY(recorder);
  {
    vtkNew<vtkKivoApplicationLogic> logic;
    group->SetKivoApplicationLogic(logic);
    // The scene and the view node are held by smart pointers so that the test can let go of each
    // one at a chosen moment.
    vtkSmartPointer<vtkKivoScene> scene = vtkSmartPointer<vtkKivoScene>::New();
    logic->SetKivoScene(scene);
    vtkSmartPointer<vtkKivoViewNode> viewNode = vtkSmartPointer<vtkKivoViewNode>::New();
    viewNode->SetLayoutName("1");
    scene->AddNode(viewNode);
    group->SetKivoDisplayableNode(viewNode);
    QCOMPARE(recorder->UpdateCount, 1);

    scene->RemoveNode(viewNode);
    // The scene has already dropped the node, so this gives up the test's own reference. The group
    // and the manager must then report null and not an old address.
    viewNode = nullptr;
    QVERIFY(!group->GetKivoDisplayableNode());
    QVERIFY(!recorder->GetKivoDisplayableNode());
    QVERIFY(!recorder->GetKivoScene());
    // Losing the view node counts as one more update, from 1 to 2.
    QCOMPARE(recorder->UpdateCount, 2);
    // The logic has to let go of the scene first, or the next line would not release the last
    // known reference to it.
    logic->SetKivoScene(nullptr);
    scene = nullptr;
  }
  // The logic ended with the block, so the group cannot have held a reference to it.
  QVERIFY(!group->GetKivoApplicationLogic());
  group->RequestRender();
  group->SetKivoDisplayableNode(nullptr);
  // A render request and clearing a view node that is already gone must both be harmless, and
  // neither brings another update.
  QCOMPARE(recorder->UpdateCount, 2);
}

void vtkKivoDisplayableManagerGroupTest::lightBoxProxyGivesPaneRenderers()
{
  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkKivoDisplayableManagerGroup> group;
  group->Initialize(nullptr, renderer);
  vtkNew<vtkKivoAbstractSliceViewDisplayableManager> manager;
  group->AddDisplayableManager(manager);
  // Without a proxy, asking for pane 1 gives the main renderer of the group.
  QCOMPARE(manager->GetRenderer(1), renderer.GetPointer());
  {
    vtkNew<vtkTestingPaneProxy> proxy;
    group->SetLightBoxRendererManagerProxy(proxy);
    // The test's reference remains the only one, so the group does not keep the proxy alive.
    QCOMPARE(proxy->GetReferenceCount(), 1);
    QCOMPARE(manager->GetRenderer(1), proxy->Panes[1].GetPointer());
    // A pane the proxy does not have: the main renderer.
    QCOMPARE(manager->GetRenderer(5), renderer.GetPointer());
  }
  // The proxy was destroyed at the end of the block. The group now reports none, and pane 1 falls
  // back to the main renderer.
  QVERIFY(!group->GetLightBoxRendererManagerProxy());
  QCOMPARE(manager->GetRenderer(1), renderer.GetPointer());
}

//----------------------------------------------------------------------------
void vtkKivoDisplayableManagerGroupTest::findCrosshairNode_data()
{
  // Each entry of the tags column stands for one node to add, with an empty text for a node
  // without a tag. The found column is the index of the expected node, or -1 for none.
  QTest::addColumn<QStringList>("tags");
  QTest::addColumn<int>("found");
  QTest::newRow("no crosshair node") << QStringList{} << -1;
  QTest::newRow("one untagged") << QStringList{ "" } << 0;
  // The tag "default" wins over position: the node at index 1 is expected although an untagged one
  // comes before it.
  QTest::newRow("the default one after another") << QStringList{ "", "default" } << 1;
  QTest::newRow("the default one before another") << QStringList{ "default", "" } << 0;
  QTest::newRow("the first of two untagged") << QStringList{ "", "" } << 0;
  // "Default" with a capital letter does not match, so the search falls back to the first node,
  // index 0.
  QTest::newRow("other tags are not default") << QStringList{ "main", "Default" } << 0;
}

void vtkKivoDisplayableManagerGroupTest::findCrosshairNode()
{
  QFETCH(QStringList, tags);
  QFETCH(int, found);
  vtkNew<vtkKivoScene> scene;
  std::vector<vtkKivoNode*> nodes;
  for (const QString& tag : tags)
  {
    vtkNew<vtkKivoCrosshairNode> crosshair;
    if (!tag.isEmpty())
    {
      crosshair->SetSingletonTag(tag.toUtf8().constData());
    }
    // Keeps the node that AddNode returns, as this is the object in the scene that the search has
    // to find. The scene's own reference keeps it alive after the local pointer ends with this
    // pass of the loop.
    nodes.push_back(scene->AddNode(crosshair));
  }
  vtkKivoCrosshairNode* result = vtkKivoCrosshairDisplayableManager::FindCrosshairNode(scene);
  QCOMPARE(static_cast<vtkKivoNode*>(result), found < 0 ? nullptr : nodes[found]);
  // A null scene is accepted and gives no node.
  QVERIFY(!vtkKivoCrosshairDisplayableManager::FindCrosshairNode(nullptr));
}

void vtkKivoDisplayableManagerGroupTest::windowLevelModeNames_data()
{
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("name");
  QTest::newRow("adjust") << 0 << "Adjust";
  QTest::newRow("region") << 1 << "Region";
  QTest::newRow("centred region") << 2 << "CenteredRegion";
  // The valid modes run from 0 to 2. An empty name in this table means that null is expected for
  // the number, as for 3 and -1.
  QTest::newRow("no fourth mode") << 3 << QString();
  QTest::newRow("no negative mode") << -1 << QString();
}

void vtkKivoDisplayableManagerGroupTest::windowLevelModeNames()
{
  QFETCH(int, mode);
  QFETCH(QString, name);
  const char* text = vtkKivoWindowLevelWidget::GetAdjustWindowLevelModeAsString(mode);
  QCOMPARE(text ? QString(text) : QString(), name);
  // Only a valid mode has a name to convert back. For instance, 2 gives "CenteredRegion", and that
  // text has to give 2 again.
  if (text)
  {
    QCOMPARE(vtkKivoWindowLevelWidget::GetAdjustWindowLevelModeFromString(text), mode);
  }
}

void vtkKivoDisplayableManagerGroupTest::unknownWindowLevelModeNamesAreAdjust_data()
{
  // A byte array can tell an empty text from a null one, and the last two rows need that
  // difference.
  QTest::addColumn<QByteArray>("name");
  // The names are matched with their letter case: "Region" means mode 1, while "region" is unknown
  // and gives 0.
  QTest::newRow("other letter case") << QByteArray("region");
  QTest::newRow("empty") << QByteArray("");
  QTest::newRow("null") << QByteArray();
}

void vtkKivoDisplayableManagerGroupTest::unknownWindowLevelModeNamesAreAdjust()
{
  QFETCH(QByteArray, name);
  // For a null byte array constData() points to an empty text and not to null, so the null pointer
  // has to be passed explicitly.
  QCOMPARE(vtkKivoWindowLevelWidget::GetAdjustWindowLevelModeFromString(
             name.isNull() ? nullptr : name.constData()),
           0);
}

// The slots run without a Qt application object, which these tests do not need because they open
// no window and use no event loop.
QTEST_APPLESS_MAIN(vtkKivoDisplayableManagerGroupTest)
#include "vtkKivoDisplayableManagerGroupTest.moc"
