/*
 * Tests how markups nodes are shown, placed, dragged, right-clicked and deleted in a slice view
 * and a 3D view that share one scene. Most tests register the manager, build a Layout, show it,
 * simulate pointer input, and then compare node state, widget counts and window pixels. Layout
 * fixes both views at the same scale and converts between world positions and pixels, so expected
 * results can be computed from the pixel that was really clicked. The manager registration belongs
 * to the whole process, which makes the order of the tests matter. Tests with a data function run
 * once per row.
 */
#include "vtkKivoMarkupsDisplayableManager.h"

#include "vtkKivoAbstractSliceViewDisplayableManager.h"
#include "vtkKivoCameraNode.h"
#include "vtkKivoInteractionNode.h"
#include "vtkKivoMarkupsAngleNode.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsLineNode.h"
#include "vtkKivoMarkupsROINode.h"
#include "vtkKivoMarkupsWidget.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoTestingViews.h"
#include "vtkOrvexMarkupsLogic.h"

#include <QSurfaceFormat>

#include <vtkCallbackCommand.h>
#include <vtkCamera.h>

#include <cmath>

namespace
{
const char* const ManagerName = "vtkKivoMarkupsDisplayableManager";
// The size goes with the 240 mm extents set in Layout::Show: 240 mm over 200 pixels gives 1.2 mm
// per pixel in both views. Change one and the other has to follow.
const QSize ViewSize(200, 200);

void RegisterManager()
{
  // The initialisation comes first because it makes the manager's name one that can be
  // instantiated, and the factories are given nothing but that name.
  vtkOrvexMarkupsModuleKivoDisplayableManager_AutoInit_Construct();
  for (vtkKivoDisplayableManagerFactory* factory :
       { static_cast<vtkKivoDisplayableManagerFactory*>(
           vtkKivoSliceViewDisplayableManagerFactory::GetInstance()),
         static_cast<vtkKivoDisplayableManagerFactory*>(
           vtkKivoThreeDViewDisplayableManagerFactory::GetInstance()) })
  {
    // The factories are single instances shared by the whole run, so from the second test on the
    // name is already there and must not be registered twice.
    if (!factory->IsDisplayableManagerRegistered(ManagerName))
    {
      factory->RegisterDisplayableManager(ManagerName);
    }
  }
}

// The views' background is black, so a pixel counts as lit as soon as one channel reaches 10: (0,
// 0, 12) is lit, (9, 9, 9) is dark.
bool Dark(const QColor& color)
{
  return color.red() < 10 && color.green() < 10 && color.blue() < 10;
}

/// Whether a pixel or one of its neighbours within two pixels is lit.
bool LitNear(const QImage& image, const QPoint& pixel)
{
  // The search covers a square of 5 by 5 pixels, which absorbs the rounding of positions to whole
  // pixels. It also means that a test for darkness needs other drawn things to be at least three
  // pixels away.
  for (int dy = -2; dy <= 2; ++dy)
  {
    for (int dx = -2; dx <= 2; ++dx)
    {
      if (!Dark(ctkWindowPixel(image, pixel.x() + dx, pixel.y() + dy)))
      {
        return true;
      }
    }
  }
  return false;
}

/// What the display nodes' menu events carried.
struct MenuEvents
{
  // The defaults stay in place when the event carries no interaction event data, so a component
  // type of -1 in a recorded menu can mean missing data.
  struct Menu
  {
    vtkObject* Caller = nullptr;
    int ComponentType = -1;
    int ComponentIndex = -1;
    vtkKivoAbstractViewNode* ViewNode = nullptr;
    bool WorldValid = false;
    double World[3] = { 0.0, 0.0, 0.0 };
  };

  void Observe(vtkObject* display)
  {
    // The command keeps a plain pointer to this struct, so the struct must neither move nor go
    // away while an observed display node can still fire the event.
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject* caller, unsigned long, void* clientData, void* callData)
      {
        auto* data = vtkKivoInteractionEventData::SafeDownCast(static_cast<vtkObject*>(callData));
        Menu menu;
        menu.Caller = caller;
        if (data)
        {
          menu.ComponentType = data->GetComponentType();
          menu.ComponentIndex = data->GetComponentIndex();
          menu.ViewNode = data->GetViewNode();
          menu.WorldValid = data->IsWorldPositionValid();
          data->GetWorldPosition(menu.World);
        }
        // The values are copied into the list, so the tests can read them after the event and its
        // data are gone.
        static_cast<MenuEvents*>(clientData)->Menus.push_back(menu);
      });
    display->AddObserver(vtkKivoDisplayNode::MenuEvent, this->Command);
  }

  std::vector<Menu> Menus;
  vtkNew<vtkCallbackCommand> Command;
};

/// The Red slice view (axial through the origin, 1.2 mm per pixel) and a 3D view looking along
/// A at the origin (parallel, 1.2 mm per pixel) on one scene, with the markups logic as the
/// application logic's "Markups" module logic.
struct Layout
{
  Layout()
    : Red("Red")
    , ThreeD(Red.Scene)
  {
    // Each view has its own application logic, so the one markups logic is handed to both; with
    // only one of them set, the other view would not find it.
    for (vtkKivoApplicationLogic* logic :
         { Red.ApplicationLogic.GetPointer(), ThreeD.ApplicationLogic.GetPointer() })
    {
      logic->SetModuleLogic("Markups", this->Logic);
    }
    this->Logic->SetKivoScene(this->Red.Scene);
    // The box, the axis labels and the background would light pixels of their own. With them off
    // or black, a lit pixel in the 3D view comes from something a test put there.
    this->ThreeD.ViewNode->SetBoxVisible(0);
    this->ThreeD.ViewNode->SetAxisLabelsVisible(0);
    this->ThreeD.ViewNode->SetBackgroundColor(0.0, 0.0, 0.0);
    this->ThreeD.ViewNode->SetBackgroundColor2(0.0, 0.0, 0.0);
    // Existing managers pick the logic up with the next scene update.
    this->Red.Group->SetKivoDisplayableNode(nullptr);
    this->Red.Group->SetKivoDisplayableNode(this->Red.SliceNode);
    this->ThreeD.Group->SetKivoDisplayableNode(nullptr);
    this->ThreeD.Group->SetKivoDisplayableNode(this->ThreeD.ViewNode);
  }

  bool Show()
  {
    if (!this->Red.Show(ViewSize) || !this->ThreeD.Show(ViewSize))
    {
      return false;
    }
    // Set after the views are shown at their size: 240 mm across 200 pixels is 1.2 mm per pixel.
    this->Red.SliceNode->SetFieldOfView(240.0, 240.0, 1.0);
    vtkKivoCameraNode* camera = this->ThreeD.CameraNode();
    // Seen from A = -500 with S upwards, R grows to the right of the 3D view, while in the Red
    // view it grows to the left.
    const double position[3] = { 0.0, -500.0, 0.0 }, focal[3] = { 0.0, 0.0, 0.0 },
                 up[3] = { 0.0, 0.0, 1.0 };
    camera->SetPosition(position);
    camera->SetFocalPoint(focal);
    camera->SetViewUp(up);
    camera->SetParallelProjection(1);
    // For a parallel projection VTK takes half the height of the view, so 120 mm stands for 240 mm
    // over 200 pixels, the scale of the Red view.
    camera->SetParallelScale(120.0);
    this->ThreeD.Renderer()->ResetCameraClippingRange(-1000, 1000, -1000, 1000, -1000, 1000);
    // The slice node must have taken over the window's width. If it had another width, the scale
    // of 1.2 mm per pixel would not hold, and the caller's QVERIFY stops the test here.
    return this->Red.SliceNode->GetDimensions()[0] == ViewSize.width();
  }

  // Null as long as the view has no manager of this name, which the first test relies on.
  vtkKivoMarkupsDisplayableManager* RedManager()
  {
    return vtkKivoMarkupsDisplayableManager::SafeDownCast(this->Red.Manager(ManagerName));
  }
  vtkKivoMarkupsDisplayableManager* ThreeDManager()
  {
    return vtkKivoMarkupsDisplayableManager::SafeDownCast(this->ThreeD.Manager(ManagerName));
  }

  // Rounding moves the position by up to half a pixel, 0.6 mm, along each axis of the view. Tests
  // that compare closely therefore convert the pixel back with RedWorld and do not use the
  // position they started from.
  QPoint RedPixel(double r, double a, double s)
  {
    const double ras[3] = { r, a, s };
    double xyz[3];
    vtkKivoAbstractSliceViewDisplayableManager::ConvertRASToXYZ(this->Red.SliceNode, ras, xyz);
    return QPoint(static_cast<int>(std::lround(xyz[0])), static_cast<int>(std::lround(xyz[1])));
  }
  std::array<double, 3> RedWorld(const QPoint& pixel)
  {
    // A third coordinate of 0 puts the result on the slice plane itself.
    const double xyz[3] = { static_cast<double>(pixel.x()), static_cast<double>(pixel.y()), 0.0 };
    std::array<double, 3> ras;
    vtkKivoAbstractSliceViewDisplayableManager::ConvertXYZToRAS(this->Red.SliceNode, xyz,
                                                                ras.data());
    return ras;
  }
  QPoint ThreeDPixel(double r, double a, double s)
  {
    // Uses the camera as it is at the moment of the call, so it gives the intended pixel only once
    // Show has set the camera up.
    vtkRenderer* renderer = this->ThreeD.Renderer();
    renderer->SetWorldPoint(r, a, s, 1.0);
    renderer->WorldToDisplay();
    double display[3];
    renderer->GetDisplayPoint(display);
    return QPoint(static_cast<int>(std::lround(display[0])),
                  static_cast<int>(std::lround(display[1])));
  }
  QImage RedPicture(const QString& step) { return this->Red.Grab("Red " + step); }
  QImage ThreeDPicture(const QString& step)
  {
    // The range is opened again before each picture, so that nothing within 1000 mm of the origin
    // along the axes is cut off by a range set since.
    this->ThreeD.Renderer()->ResetCameraClippingRange(-1000, 1000, -1000, 1000, -1000, 1000);
    return this->ThreeD.Grab("3D " + step);
  }

  template<class NodeType>
  NodeType* Add(std::initializer_list<vtkVector3d> points, const char* name = "M")
  {
    // The prototype serves only to turn the node type into the class name the logic asks for; the
    // node in the scene is another object.
    vtkNew<NodeType> prototype;
    vtkSmartPointer<vtkKivoMarkupsNode> node =
      this->Logic->AddNewMarkupsNode(prototype->GetClassName(), name, this->Red.Scene);
    for (const vtkVector3d& point : points)
    {
      // The points are added after the node has entered the scene, so managers already at work see
      // them arrive as changes to a known node.
      node->AddControlPoint(point);
    }
    vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
    // Label text would light pixels near the points and spoil the checks that read single pixels.
    display->SetPointLabelsVisibility(false);
    display->SetPropertiesLabelVisibility(false);
    // The result is a plain pointer that lives as long as the scene holds the node; the local
    // smart pointer ends here.
    return NodeType::SafeDownCast(node);
  }

  vtkKivoInteractionNode* Interaction()
  {
    return vtkKivoInteractionNode::SafeDownCast(
      this->Red.Scene->GetNodeByID("vtkKivoInteractionNodeSingleton"));
  }
  vtkKivoSelectionNode* Selection()
  {
    return vtkKivoSelectionNode::SafeDownCast(
      this->Red.Scene->GetNodeByID("vtkKivoSelectionNodeSingleton"));
  }

  /// Place mode for a class, with a node of it active (none when null).
  void StartPlacing(const char* className, vtkKivoMarkupsNode* active, bool persistent = false)
  {
    this->Selection()->SetReferenceActivePlaceNodeClassName(className);
    this->Selection()->SetActivePlaceNodeID(active ? active->GetID() : nullptr);
    this->Interaction()->SetPlaceModePersistence(persistent ? 1 : 0);
    // The mode is switched last, so whoever reacts to the change finds the class, the active node
    // and the persistence already set.
    this->Interaction()->SetCurrentInteractionMode(vtkKivoInteractionNode::Place);
  }

  // The order of these members matters: ThreeD is constructed from Red's scene, and members are
  // constructed in the order of their declaration.
  vtkKivoTestingSliceView Red;
  vtkKivoTestingThreeDView ThreeD;
  vtkNew<vtkOrvexMarkupsLogic> Logic;
};

QString Text(const double p[3])
{
  return QString("(%1, %2, %3)").arg(p[0]).arg(p[1]).arg(p[2]);
}

// The tolerance holds for each axis by itself, not for the distance: with a tolerance of 1, an
// offset of (1, 1, 1) passes although it is about 1.73 long.
bool Near(const double a[3], const double b[3], double tolerance)
{
  return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance &&
         std::abs(a[2] - b[2]) <= tolerance;
}

// What nodesComeAndGo does to the scene in a row. It is a plain enum so that its values travel
// through an int column of the test data.
enum Change
{
  Added,
  Hidden,
  OnlyIn3D,
  Removed,
  AddedInBatch,
  DisplayNodeRemoved
};
} // namespace

/// The markups displayable manager in a Red slice view and a 3D view, driven through the views'
/// interactors and read back from their windows.
class vtkKivoMarkupsDisplayableManagerTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Must stay the first test: Qt Test runs the slots in the order of their declaration, and this
  // one expects that the manager has not been registered yet. The later tests call
  // RegisterManager, which lasts for the rest of the process.
  void registeredAfterTheViewsJoinsThem();
  void nodesComeAndGo_data();
  void nodesComeAndGo();
  void placing_data();
  void placing();
  void placingIntoStartIndex();
  void firstClickMakesANodeThroughTheLogic();
  void lockedOrCompleteNodeTakesNoPoint();
  void leavingPlaceModeRemovesThePreview();
  void placingClickNeverTurnsTheCamera();
  void pointDragWinsOverASliceIntersection();
  void handlesShown_data();
  void handlesShown();
  void handleDrags_data();
  void handleDrags();
  void rightClicks_data();
  void rightClicks();
  void deletionsWhileShown_data();
  void deletionsWhileShown();
};

//----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayableManagerTest::registeredAfterTheViewsJoinsThem()
{
  // Before the library's initialisation the name means nothing to the views.
  Layout layout;
  QVERIFY(!layout.RedManager());
  vtkOrvexMarkupsModuleKivoDisplayableManager_AutoInit_Construct();
  // Take adopts the reference that comes with the new object instead of adding one, so the manager
  // is released at the end of the test.
  vtkSmartPointer<vtkKivoAbstractDisplayableManager> made =
    vtkSmartPointer<vtkKivoAbstractDisplayableManager>::Take(
      vtkKivoDisplayableManagerGroup::InstantiateDisplayableManager(ManagerName));
  QVERIFY(vtkKivoMarkupsDisplayableManager::SafeDownCast(made));

  QVERIFY(layout.Show());
  // The node is there before the manager, so the managers that join below have to pick up what the
  // scene already holds and cannot rely on being told of an addition.
  auto* node = layout.Add<vtkKivoMarkupsFiducialNode>({ vtkVector3d(24.0, 12.0, 0.0) });
  RegisterManager();
  // The factories were changed after the views had been built, and still both existing views must
  // have gained a manager, each with a widget for the one node.
  QVERIFY(layout.RedManager());
  QVERIFY(layout.ThreeDManager());
  QCOMPARE(layout.RedManager()->GetNumberOfWidgets(), 1);
  QCOMPARE(layout.ThreeDManager()->GetNumberOfWidgets(), 1);
  QVERIFY(layout.RedManager()->GetWidget(node));
  QVERIFY(!Dark(ctkWindowPixel(layout.RedPicture("joined"), layout.RedPixel(24.0, 12.0, 0.0).x(),
                               layout.RedPixel(24.0, 12.0, 0.0).y())));
  // The same point lies at different places in the two windows. At 1.2 mm per pixel, (24, 12, 0)
  // is 20 pixels left of and 10 above the centre in Red, but 20 pixels to the right at mid-height
  // in 3D, where A is the depth.
  const QPoint pixel = layout.ThreeDPixel(24.0, 12.0, 0.0);
  QVERIFY(!Dark(ctkWindowPixel(layout.ThreeDPicture("joined"), pixel.x(), pixel.y())));
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayableManagerTest::nodesComeAndGo_data()
{
  QTest::addColumn<int>("change");
  QTest::addColumn<bool>("inRed");
  QTest::addColumn<bool>("in3D");
  QTest::newRow("added node shows in both views") << int(Added) << true << true;
  QTest::newRow("hidden node goes from both") << int(Hidden) << false << false;
  QTest::newRow("node limited to the 3D view") << int(OnlyIn3D) << false << true;
  QTest::newRow("removed node goes") << int(Removed) << false << false;
  QTest::newRow("node added in a scene batch") << int(AddedInBatch) << true << true;
  QTest::newRow("display node removed") << int(DisplayNodeRemoved) << false << false;
}

void vtkKivoMarkupsDisplayableManagerTest::nodesComeAndGo()
{
  QFETCH(int, change);
  QFETCH(bool, inRed);
  QFETCH(bool, in3D);
  RegisterManager();
  Layout layout;
  QVERIFY(layout.Show());
  vtkKivoScene* scene = layout.Red.Scene;
  // Stays -1 unless the batch row reads the count, so a value of 0 can only come from the manager.
  int updatesInBatch = -1;
  if (change == AddedInBatch)
  {
    // The batch opens before the node is added, so both the node and its point arrive while it is
    // running.
    scene->StartState(vtkKivoScene::BatchProcessState);
  }
  vtkSmartPointer<vtkKivoMarkupsFiducialNode> node =
    layout.Add<vtkKivoMarkupsFiducialNode>({ vtkVector3d(24.0, 12.0, 0.0) });
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  switch (change)
  {
    case Hidden:
      display->SetVisibility(false);
      break;
    case OnlyIn3D:
      // Naming one view limits the display node to it; the row expects that the Red view, which is
      // not named, then drops its widget.
      display->AddViewNodeID(layout.ThreeD.ViewNode->GetID());
      break;
    case Removed:
      scene->RemoveNode(node);
      break;
    case AddedInBatch:
      // Read while the batch is still open: the manager must not have built a widget yet and has
      // to catch up when the batch ends.
      updatesInBatch = layout.RedManager()->GetNumberOfWidgets();
      scene->EndState(vtkKivoScene::BatchProcessState);
      break;
    case DisplayNodeRemoved:
      scene->RemoveNode(display);
      break;
    default:
      break;
  }
  if (change == AddedInBatch)
  {
    // Compared only after the batch has ended, because a failing QCOMPARE leaves the function at
    // once and would leave the batch open.
    QCOMPARE(updatesInBatch, 0);
  }
  QCOMPARE(layout.RedManager()->GetNumberOfWidgets(), inRed ? 1 : 0);
  QCOMPARE(layout.ThreeDManager()->GetNumberOfWidgets(), in3D ? 1 : 0);
  const QPoint red = layout.RedPixel(24.0, 12.0, 0.0);
  // The count and the picture are checked separately, as a widget could be gone from the manager's
  // list while its drawing stays in the window, or the other way round.
  QCOMPARE(!Dark(ctkWindowPixel(layout.RedPicture("after"), red.x(), red.y())), inRed);
  const QPoint threeD = layout.ThreeDPixel(24.0, 12.0, 0.0);
  QCOMPARE(!Dark(ctkWindowPixel(layout.ThreeDPicture("after"), threeD.x(), threeD.y())), in3D);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayableManagerTest::placing_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<bool>("threeD");
  QTest::addColumn<bool>("persistent");
  QTest::addColumn<int>("clicks");
  // The number is read as text, so 112 means mode 1 after the first and second click and mode 2
  // after the third. A leading 0 would be lost in the int.
  QTest::addColumn<int>("modeAfterEachClick"); // digits, one per click
  QTest::newRow("point list in Red, single placement ends after one point")
    << "vtkKivoMarkupsFiducialNode" << false << false << 1 << 2;
  QTest::newRow("point list in Red, persistent placement goes on")
    << "vtkKivoMarkupsFiducialNode" << false << true << 3 << 111;
  // Single placement counts nodes here, not points: it goes on after the first click because the
  // line still lacks its second point.
  QTest::newRow("line in Red takes two clicks with single placement")
    << "vtkKivoMarkupsLineNode" << false << false << 2 << 12;
  // Persistence has nothing left to go on with once the line has both its points, so the result is
  // the same as in the row above.
  QTest::newRow("persistent line ends once complete")
    << "vtkKivoMarkupsLineNode" << false << true << 2 << 12;
  QTest::newRow("angle in 3D takes three clicks")
    << "vtkKivoMarkupsAngleNode" << true << false << 3 << 112;
}

void vtkKivoMarkupsDisplayableManagerTest::placing()
{
  QFETCH(QString, className);
  QFETCH(bool, threeD);
  QFETCH(bool, persistent);
  QFETCH(int, clicks);
  QFETCH(int, modeAfterEachClick);
  RegisterManager();
  Layout layout;
  QVERIFY(layout.Show());
  // Gives the first 3D click a surface to land on; the later ones miss the sphere and fall on the
  // focal plane.
  vtkKivoModelNode* sphere = threeD ? layout.ThreeD.AddSphere(Qt::darkGray) : nullptr;
  (void)sphere;
  vtkSmartPointer<vtkKivoMarkupsNode> node =
    layout.Logic->AddNewMarkupsNode(className.toStdString(), "P", layout.Red.Scene);
  const std::string format = "Pt%d";
  node->SetControlPointLabelFormat(format);
  layout.StartPlacing(className.toUtf8().constData(), node, persistent);
  vtkKivoTestingUser& user = threeD ? layout.ThreeD.User : layout.Red.User;

  // On the sphere (its surface faces the camera at A = -50) and beside it (focal plane A = 0).
  const std::array<std::array<double, 3>, 3> targets = {
    { { 0.0, -50.0, 0.0 }, { 84.0, 0.0, 12.0 }, { -60.0, 0.0, -72.0 } }
  };
  const QString digits = QString::number(modeAfterEachClick);
  for (int click = 0; click < clicks; ++click)
  {
    if (layout.Interaction()->GetCurrentInteractionMode() != vtkKivoInteractionNode::Place)
    {
      layout.Interaction()->SetCurrentInteractionMode(vtkKivoInteractionNode::Place);
    }
    const auto& target = targets[static_cast<size_t>(click)];
    QPoint pixel;
    std::array<double, 3> expected = target;
    if (threeD)
    {
      // The second and third target lie about 85 mm and 94 mm from the view axis, clear of the
      // sphere, whose surface reaches 50 mm towards the camera.
      pixel = layout.ThreeDPixel(target[0], target[1], target[2]);
    }
    else
    {
      // Red uses only the R of the targets and spreads the clicks itself: (0, 0), (91, 12) and
      // (-46, 24) in R and A. The expected position comes from the rounded pixel, which is why
      // 1e-6 is enough as tolerance here, while 3D, with rounding and picking involved, gets 1.5
      // mm.
      pixel = layout.RedPixel(target[0] + 7.0 * click, 12.0 * click, 0.0);
      expected = layout.RedWorld(pixel);
    }
    // The pointer comes from 10 pixels aside, so that the second move is a real one and the
    // preview has to follow it.
    user.Move(pixel.x() + 10, pixel.y());
    user.Move(pixel.x(), pixel.y());
    // Moving alone already adds a point, as a preview; the node therefore holds one point more
    // than the clicks so far.
    QCOMPARE(node->GetNumberOfControlPoints(), click + 1);
    QCOMPARE(node->GetNthControlPointPositionStatus(click),
             int(vtkKivoMarkupsNode::PositionPreview));
    user.Click(Qt::LeftButton, pixel.x(), pixel.y());
    // The click turns the preview into the defined point instead of adding another, so the count
    // stays the same as before it.
    QCOMPARE(node->GetNumberOfControlPoints(), click + 1);
    QCOMPARE(node->GetNthControlPointPositionStatus(click),
             int(vtkKivoMarkupsNode::PositionDefined));
    double placed[3];
    node->GetNthControlPointPositionWorld(click, placed);
    QVERIFY2(Near(placed, expected.data(), threeD ? 1.5 : 1e-6),
             qPrintable(Text(placed) + " instead of " + Text(expected.data())));
    // The labels count from 1 while the indices count from 0: index 0 is Pt1.
    QCOMPARE(QString::fromStdString(node->GetNthControlPointLabel(click)),
             QString("Pt%1").arg(click + 1));
    QCOMPARE(layout.Interaction()->GetCurrentInteractionMode(), digits.mid(click, 1).toInt());
  }
  // The placed points show in the other view too.
  double first[3];
  node->GetNthControlPointPositionWorld(0, first);
  if (threeD)
  {
    layout.ThreeDPicture("placed");
    // Only the first 3D target lies in Red's plane S = 0; the others are at S = 12 and S = -72.
    // Red is asked for its widget here, not for lit pixels.
    QCOMPARE(layout.RedManager()->GetNumberOfWidgets(), 1);
  }
  else
  {
    const QPoint pixel = layout.ThreeDPixel(first[0], first[1], first[2]);
    QVERIFY(LitNear(layout.ThreeDPicture("placed"), pixel));
    QVERIFY(LitNear(layout.RedPicture("placed"), layout.RedPixel(first[0], first[1], first[2])));
  }
}

void vtkKivoMarkupsDisplayableManagerTest::placingIntoStartIndex()
{
  RegisterManager();
  Layout layout;
  QVERIFY(layout.Show());
  auto* node = layout.Add<vtkKivoMarkupsFiducialNode>(
    { vtkVector3d(-60.0, 0.0, 0.0), vtkVector3d(0.0, 0.0, 0.0), vtkVector3d(60.0, 0.0, 0.0) });
  // Takes the position from the middle point but keeps its place in the list, so the next
  // placement has to start at index 1 and not at the end.
  node->ResetNthControlPointPosition(1);
  QCOMPARE(node->GetControlPointPlacementStartIndex(), 1);
  layout.StartPlacing("vtkKivoMarkupsFiducialNode", node);
  const QPoint pixel = layout.RedPixel(12.0, 36.0, 0.0);
  layout.Red.User.Move(pixel.x(), pixel.y());
  layout.Red.User.Click(Qt::LeftButton, pixel.x(), pixel.y());
  // Still three points: the click filled the gap at index 1. Four would mean that the point was
  // appended.
  QCOMPARE(node->GetNumberOfControlPoints(), 3);
  double placed[3];
  node->GetNthControlPointPositionWorld(1, placed);
  const auto expected = layout.RedWorld(pixel);
  QVERIFY2(Near(placed, expected.data(), 1e-6), qPrintable(Text(placed)));
  QCOMPARE(node->GetNthControlPointPositionStatus(1), int(vtkKivoMarkupsNode::PositionDefined));
}

void vtkKivoMarkupsDisplayableManagerTest::firstClickMakesANodeThroughTheLogic()
{
  RegisterManager();
  Layout layout;
  QVERIFY(layout.Show());
  // With no active node, only the class says what to place. Moving the pointer must leave the
  // scene as it is, and the click makes the line.
  layout.StartPlacing("vtkKivoMarkupsLineNode", nullptr);
  const QPoint pixel = layout.RedPixel(-24.0, 24.0, 0.0);
  layout.Red.User.Move(pixel.x(), pixel.y());
  QCOMPARE(layout.Red.Scene->GetNodesByClass("vtkKivoMarkupsLineNode")->GetNumberOfItems(), 0);
  layout.Red.User.Click(Qt::LeftButton, pixel.x(), pixel.y());
  vtkCollection* lines = layout.Red.Scene->GetNodesByClass("vtkKivoMarkupsLineNode");
  QCOMPARE(lines->GetNumberOfItems(), 1);
  auto* line = vtkKivoMarkupsLineNode::SafeDownCast(lines->GetItemAsObject(0));
  QCOMPARE(line->GetNumberOfDefinedControlPoints(), 1);
  QVERIFY(line->GetMarkupsDisplayNode());
  // The new line has become the active node, so the next click would go into it rather than start
  // a second line.
  QCOMPARE(std::string(layout.Selection()->GetActivePlaceNodeID()), std::string(line->GetID()));
  // One of the two points is still missing, so placement must go on although it is not persistent.
  QCOMPARE(layout.Interaction()->GetCurrentInteractionMode(), int(vtkKivoInteractionNode::Place));
  lines->Delete();
}

void vtkKivoMarkupsDisplayableManagerTest::lockedOrCompleteNodeTakesNoPoint()
{
  RegisterManager();
  Layout layout;
  QVERIFY(layout.Show());
  auto* locked = layout.Add<vtkKivoMarkupsFiducialNode>({}, "locked");
  locked->SetLocked(1);
  const QPoint pixel = layout.RedPixel(0.0, 0.0, 0.0);
  layout.StartPlacing("vtkKivoMarkupsFiducialNode", locked);
  layout.Red.User.Move(pixel.x(), pixel.y());
  layout.Red.User.Click(Qt::LeftButton, pixel.x(), pixel.y());
  // Zero also rules out a leftover preview: the move over the view must not have given the locked
  // node a point either.
  QCOMPARE(locked->GetNumberOfControlPoints(), 0);

  auto* complete = layout.Add<vtkKivoMarkupsLineNode>(
    { vtkVector3d(-30.0, 0.0, 0.0), vtkVector3d(30.0, 0.0, 0.0) }, "complete");
  layout.StartPlacing("vtkKivoMarkupsLineNode", complete);
  // 20 pixels above the line, so the click lands on empty ground and cannot be taken as a click on
  // the line or its points.
  layout.Red.User.Move(pixel.x(), pixel.y() + 20);
  layout.Red.User.Click(Qt::LeftButton, pixel.x(), pixel.y() + 20);
  QCOMPARE(complete->GetNumberOfControlPoints(), 2);
  QCOMPARE(complete->GetNumberOfDefinedControlPoints(true), 2);
}

void vtkKivoMarkupsDisplayableManagerTest::leavingPlaceModeRemovesThePreview()
{
  RegisterManager();
  Layout layout;
  QVERIFY(layout.Show());
  auto* node = layout.Add<vtkKivoMarkupsFiducialNode>({ vtkVector3d(-60.0, 0.0, 0.0) });
  layout.StartPlacing("vtkKivoMarkupsFiducialNode", node);
  const QPoint pixel = layout.RedPixel(30.0, 30.0, 0.0);
  layout.Red.User.Move(pixel.x(), pixel.y());
  // One defined point plus the preview under the pointer.
  QCOMPARE(node->GetNumberOfControlPoints(), 2);
  QVERIFY(LitNear(layout.RedPicture("preview"), pixel));
  layout.Interaction()->SetCurrentInteractionMode(vtkKivoInteractionNode::ViewTransform);
  QCOMPARE(node->GetNumberOfControlPoints(), 1);
  QCOMPARE(node->GetNthControlPointPositionStatus(0), int(vtkKivoMarkupsNode::PositionDefined));
  // The remaining point is at R = -60, 90 mm or 75 pixels away from this pixel, so it cannot light
  // the searched square. Light found here would be the preview still being drawn.
  QVERIFY(!LitNear(layout.RedPicture("left place mode"), pixel));
}

void vtkKivoMarkupsDisplayableManagerTest::placingClickNeverTurnsTheCamera()
{
  RegisterManager();
  Layout layout;
  QVERIFY(layout.Show());
  auto* node = layout.Add<vtkKivoMarkupsFiducialNode>({});
  // Placement is persistent, so the view stays in place mode after the point has been set and the
  // release falls into that mode as well.
  layout.StartPlacing("vtkKivoMarkupsFiducialNode", node, true);
  double before[3], after[3];
  layout.ThreeD.Renderer()->GetActiveCamera()->GetPosition(before);
  // A press, a slight slip of the hand, the release.
  layout.ThreeD.User.Move(100, 100);
  layout.ThreeD.User.Drag(Qt::LeftButton, 100, 100, 112, 104);
  layout.ThreeD.Renderer()->GetActiveCamera()->GetPosition(after);
  QVERIFY2(Near(before, after, 1e-9), qPrintable(Text(after)));
  // The slip of 12 by 4 pixels must not cost the click either: the point is placed, and exactly
  // one.
  QCOMPARE(node->GetNumberOfDefinedControlPoints(), 1);
}

void vtkKivoMarkupsDisplayableManagerTest::pointDragWinsOverASliceIntersection()
{
  RegisterManager();
  Layout layout;
  // The Yellow plane (sagittal through the origin) crosses Red along R = 0, dragged there.
  vtkNew<vtkKivoSliceNode> yellowNode;
  yellowNode->SetLayoutName("Yellow");
  yellowNode->SetOrientationToDefault();
  yellowNode->SetMappedInLayout(1);
  layout.Red.Scene->AddNode(yellowNode);
  // There is no Yellow window in this test. The node and a logic made by hand, put among the
  // application's slice logics, give the Red view a second plane to show and to drag.
  vtkNew<vtkKivoSliceLogic> yellow;
  yellow->SetKivoScene(layout.Red.Scene);
  yellow->SetSliceNode(yellowNode);
  yellow->ResizeSliceNode(200, 200);
  layout.Red.ApplicationLogic->GetSliceLogics()->AddItem(yellow);
  layout.Red.SliceNode->SetMappedInLayout(1);
  QVERIFY(layout.Show());
  for (int operation : { vtkKivoApplicationLogic::IntersectingSlicesVisibility,
                         vtkKivoApplicationLogic::IntersectingSlicesInteractive })
  {
    layout.Red.ApplicationLogic->SetIntersectingSlicesEnabled(operation, true);
  }
  // The point lies 3 pixels beside the line: pressed at its centre, it is the nearer.
  auto* node = layout.Add<vtkKivoMarkupsFiducialNode>({ vtkVector3d(-3.6, 36.0, 0.0) });
  // Kept to tell later whether the plane has moved: it must be the same after the first drag and
  // another after the second.
  const double offset = yellow->GetSliceOffset();
  layout.RedPicture("intersection and point");

  // On the point: the point moves, the Yellow plane stays.
  const QPoint point = layout.RedPixel(-3.6, 36.0, 0.0);
  layout.Red.User.Move(point.x(), point.y());
  layout.Red.User.Drag(Qt::LeftButton, point.x(), point.y(), point.x() + 20, point.y());
  double moved[3];
  node->GetNthControlPointPositionWorld(0, moved);
  // The point has to end under the pointer: 20 pixels to the right are 24 mm towards smaller R,
  // from about -3.6 to about -27.6.
  const auto expected = layout.RedWorld(point + QPoint(20, 0));
  QVERIFY2(Near(moved, expected.data(), 1e-6), qPrintable(Text(moved)));
  QCOMPARE(yellow->GetSliceOffset(), offset);

  // On the line away from the point the intersection takes the drag.
  const QPoint line = layout.RedPixel(0.0, -60.0, 0.0);
  // This spot is 96 mm, or 80 pixels, below the point's height in the view, far out of the point's
  // reach.
  layout.Red.User.Move(line.x(), line.y());
  layout.Red.User.Drag(Qt::LeftButton, line.x(), line.y(), line.x() + 20, line.y());
  QVERIFY(yellow->GetSliceOffset() != offset);
  // Compared with the position after the first drag, so dragging the plane must not have taken the
  // point along.
  node->GetNthControlPointPositionWorld(0, moved);
  QVERIFY2(Near(moved, expected.data(), 1e-6), qPrintable(Text(moved)));
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayableManagerTest::handlesShown_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<bool>("threeD");
  QTest::addColumn<bool>("xHidden");
  QTest::addColumn<int>("translation");
  QTest::addColumn<int>("rotation");
  QTest::addColumn<int>("scale");
  // Red looks along S: the S axis is seen end-on, and turns happen only about S.
  QTest::newRow("point list in Red")
    << "vtkKivoMarkupsFiducialNode" << false << false << 3 << 2 << 0;
  QTest::newRow("point list in 3D") << "vtkKivoMarkupsFiducialNode" << true << false << 3 << 4 << 0;
  QTest::newRow("ROI in Red has scale handles")
    << "vtkKivoMarkupsROINode" << false << false << 3 << 2 << 3;
  // The 3D view looks along A: no A handles to drag along.
  QTest::newRow("X components hidden in 3D")
    << "vtkKivoMarkupsROINode" << true << true << 2 << 3 << 2;
}

void vtkKivoMarkupsDisplayableManagerTest::handlesShown()
{
  QFETCH(QString, className);
  QFETCH(bool, threeD);
  QFETCH(bool, xHidden);
  QFETCH(int, translation);
  QFETCH(int, rotation);
  QFETCH(int, scale);
  RegisterManager();
  Layout layout;
  QVERIFY(layout.Show());
  vtkSmartPointer<vtkKivoMarkupsNode> node =
    layout.Logic->AddNewMarkupsNode(className.toStdString(), "H", layout.Red.Scene);
  node->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  if (auto* roi = vtkKivoMarkupsROINode::SafeDownCast(node))
  {
    // The ROI gets a known size of 20 mm to each side, since its scale handles belong to its
    // extent.
    roi->SetRadiusXYZ(20.0, 20.0, 20.0);
  }
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  display->SetPointLabelsVisibility(false);
  display->SetPropertiesLabelVisibility(false);
  vtkKivoMarkupsDisplayableManager* manager = threeD ? layout.ThreeDManager() : layout.RedManager();
  // A new node shows no handles until they are switched on, so the counts below come from that
  // switch alone.
  QCOMPARE(manager->GetNumberOfShownHandles(node), 0);
  display->SetHandlesInteractive(true);
  if (xHidden)
  {
    // The four flags stand for X, Y, Z and the view plane, in the order of the handle indices 0 to
    // 3.
    display->SetTranslationHandleComponentVisibility(false, true, true, true);
    display->SetRotationHandleComponentVisibility(false, true, true, true);
    display->SetScaleHandleComponentVisibility(false, true, true, true);
  }
  QCOMPARE(
    manager->GetNumberOfShownHandles(node, vtkKivoMarkupsDisplayNode::ComponentTranslationHandle),
    translation);
  QCOMPARE(
    manager->GetNumberOfShownHandles(node, vtkKivoMarkupsDisplayNode::ComponentRotationHandle),
    rotation);
  QCOMPARE(manager->GetNumberOfShownHandles(node, vtkKivoMarkupsDisplayNode::ComponentScaleHandle),
           scale);

  // The handles are drawn where the manager says, and their size follows the handle scale.
  const QImage image = threeD ? layout.ThreeDPicture("handles") : layout.RedPicture("handles");
  // With X hidden there is no handle 0 to ask for, and handle 1 runs along the 3D view's line of
  // sight, so the Z handle is taken.
  const int index = xHidden ? 2 : 0;
  double position[2];
  QVERIFY(manager->GetHandleDisplayPosition(
    node, vtkKivoMarkupsDisplayNode::ComponentTranslationHandle, index, position));
  QVERIFY(LitNear(image, QPoint(static_cast<int>(position[0]), static_cast<int>(position[1]))));
  double center[2];
  // Index 3, the view-plane handle, serves as the centre from which the length of an arm is
  // measured.
  QVERIFY(manager->GetHandleDisplayPosition(
    node, vtkKivoMarkupsDisplayNode::ComponentTranslationHandle, 3, center));
  const double arm = std::hypot(position[0] - center[0], position[1] - center[1]);
  display->SetInteractionHandleScale(6.0);
  QVERIFY(manager->GetHandleDisplayPosition(
    node, vtkKivoMarkupsDisplayNode::ComponentTranslationHandle, index, position));
  // The arm must have doubled to within a pixel. That ties the test to the default handle scale:
  // with an arm that grows in proportion, 6.0 is twice a default of 3.0. The centre is not read
  // again, as it should stay where it is.
  QVERIFY2(std::abs(std::hypot(position[0] - center[0], position[1] - center[1]) - 2.0 * arm) < 1.0,
           qPrintable(QString::number(arm)));
  display->SetHandlesInteractive(false);
  QCOMPARE(manager->GetNumberOfShownHandles(node), 0);
}

void vtkKivoMarkupsDisplayableManagerTest::handleDrags_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<int>("componentType");
  // Index 0 is R, 1 is A, 2 is S and 3 is the view plane; handleDrags chooses its expected result
  // by these numbers.
  QTest::addColumn<int>("index");
  QTest::newRow("translation along R moves every point along R")
    << "vtkKivoMarkupsFiducialNode" << int(vtkKivoMarkupsDisplayNode::ComponentTranslationHandle)
    << 0;
  QTest::newRow("view-plane translation moves every point with the pointer")
    << "vtkKivoMarkupsFiducialNode" << int(vtkKivoMarkupsDisplayNode::ComponentTranslationHandle)
    << 3;
  QTest::newRow("rotation about S turns the points about their centre")
    << "vtkKivoMarkupsFiducialNode" << int(vtkKivoMarkupsDisplayNode::ComponentRotationHandle) << 2;
  QTest::newRow("scale along A resizes the ROI")
    << "vtkKivoMarkupsROINode" << int(vtkKivoMarkupsDisplayNode::ComponentScaleHandle) << 1;
}

void vtkKivoMarkupsDisplayableManagerTest::handleDrags()
{
  QFETCH(QString, className);
  QFETCH(int, componentType);
  QFETCH(int, index);
  RegisterManager();
  Layout layout;
  QVERIFY(layout.Show());
  vtkSmartPointer<vtkKivoMarkupsNode> node =
    layout.Logic->AddNewMarkupsNode(className.toStdString(), "H", layout.Red.Scene);
  auto* roi = vtkKivoMarkupsROINode::SafeDownCast(node);
  if (roi)
  {
    node->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
    roi->SetRadiusXYZ(20.0, 20.0, 20.0);
  }
  else
  {
    // The two points lie evenly about the origin, so their centre, about which the rotation handle
    // turns them, is the origin itself.
    node->AddControlPoint(vtkVector3d(-24.0, 0.0, 0.0));
    node->AddControlPoint(vtkVector3d(24.0, 0.0, 0.0));
  }
  vtkKivoMarkupsDisplayNode* display = node->GetMarkupsDisplayNode();
  display->SetPointLabelsVisibility(false);
  display->SetPropertiesLabelVisibility(false);
  display->SetHandlesInteractive(true);
  vtkKivoMarkupsDisplayableManager* manager = layout.RedManager();
  double handle[2];
  QVERIFY(manager->GetHandleDisplayPosition(node, componentType, index, handle));
  layout.RedPicture("before");
  const QPoint from(static_cast<int>(std::lround(handle[0])),
                    static_cast<int>(std::lround(handle[1])));
  // For the handles other than rotation the drag goes 20 pixels right and 10 up, or 24 mm and 12
  // mm. Its two parts differ, so a result that used the wrong one would show.
  QPoint to = from + QPoint(20, 10);
  if (componentType == vtkKivoMarkupsDisplayNode::ComponentRotationHandle)
  {
    // A quarter turn counter-clockwise about the centre (the origin).
    const QPoint centre = layout.RedPixel(0.0, 0.0, 0.0);
    const QPoint arm = from - centre;
    // Display y grows upwards, so (x, y) to (-y, x) is a quarter turn counter-clockwise: an arm of
    // (0, 30) becomes (-30, 0).
    to = centre + QPoint(-arm.y(), arm.x());
  }
  layout.Red.User.Move(from.x(), from.y());
  layout.Red.User.Drag(Qt::LeftButton, from.x(), from.y(), to.x(), to.y());
  layout.RedPicture("after");
  const double mm = 1.2; // per pixel
  double p0[3], p1[3];
  node->GetNthControlPointPositionWorld(0, p0);
  if (componentType == vtkKivoMarkupsDisplayNode::ComponentScaleHandle)
  {
    double radius[3];
    roi->GetRadiusXYZ(radius);
    // The handle lies on the negative side of A: 10 pixels up shrinks by 12 mm.
    const double expected[3] = { 20.0, 20.0 - 10 * mm, 20.0 };
    // Only A changes, from 20 to 8 mm. The 20 pixels of sideways travel must have no effect on the
    // other two radii.
    QVERIFY2(Near(radius, expected, 0.2), qPrintable(Text(radius)));
    return;
  }
  node->GetNthControlPointPositionWorld(1, p1);
  // What the pointer's travel means in the slice plane (R grows to the screen's left).
  const auto start = layout.RedWorld(from), end = layout.RedWorld(to);
  double expected0[3] = { -24.0, 0.0, 0.0 }, expected1[3] = { 24.0, 0.0, 0.0 };
  if (componentType == vtkKivoMarkupsDisplayNode::ComponentTranslationHandle)
  {
    // The view-plane handle follows the pointer in R and A, the R handle in R alone. The drag of
    // -24 mm in R and 12 mm in A takes (24, 0) to (0, 12) with the first and to (0, 0) with the
    // second. The loop fits these two indices; an A handle would need its own case.
    for (int i = 0; i < (index == 3 ? 2 : 1); ++i)
    {
      expected0[i] += end[i] - start[i];
      expected1[i] += end[i] - start[i];
    }
  }
  else
  {
    // The cross and dot product give the signed angle in R and A. Because R grows to the screen's
    // left, the counter-clockwise turn on the screen comes out as about -90 degrees here: (24, 0)
    // goes to (0, -24) and (-24, 0) to (0, 24).
    const double angle =
      std::atan2(start[0] * end[1] - start[1] * end[0], start[0] * end[0] + start[1] * end[1]);
    for (double* p : { expected0, expected1 })
    {
      // Kept aside because p[0] is overwritten before p[1] is computed. R alone, with its sign,
      // describes the point, since both start at A = 0.
      const double r = p[0];
      p[0] = r * std::cos(angle);
      p[1] = r * std::sin(angle);
    }
  }
  // The tolerance of 1 mm covers the handle's position being rounded to whole pixels before the
  // drag.
  QVERIFY2(Near(p0, expected0, 1.0), qPrintable(Text(p0)));
  QVERIFY2(Near(p1, expected1, 1.0), qPrintable(Text(p1)));
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayableManagerTest::rightClicks_data()
{
  QTest::addColumn<QString>("where");
  QTest::addColumn<int>("componentType");
  QTest::addColumn<int>("componentIndex");
  QTest::newRow("on a control point")
    << "point" << int(vtkKivoMarkupsDisplayNode::ComponentControlPoint) << 1;
  // A line has no numbered part to report, so its index is expected to be -1 while its type is
  // set.
  QTest::newRow("on the line") << "line" << int(vtkKivoMarkupsDisplayNode::ComponentLine) << -1;
  QTest::newRow("on a translation handle")
    << "handle" << int(vtkKivoMarkupsDisplayNode::ComponentTranslationHandle) << 1;
  // A component type of -1 tells rightClicks that no markup is hit and the menu has to come from
  // the view.
  QTest::newRow("elsewhere the view's own menu") << "elsewhere" << -1 << -1;
}

void vtkKivoMarkupsDisplayableManagerTest::rightClicks()
{
  QFETCH(QString, where);
  QFETCH(int, componentType);
  QFETCH(int, componentIndex);
  RegisterManager();
  Layout layout;
  QVERIFY(layout.Show());
  auto* line = layout.Add<vtkKivoMarkupsLineNode>(
    { vtkVector3d(-36.0, -36.0, 0.0), vtkVector3d(36.0, -36.0, 0.0) });
  // The handles are on only in the handle row, so in the other rows none of them can take the
  // click in place of the point or the line.
  line->GetMarkupsDisplayNode()->SetHandlesInteractive(where == "handle");
  MenuEvents menus;
  menus.Observe(line->GetMarkupsDisplayNode());
  // Collects the menus the view itself asks for, so each row can check that one side answered and
  // the other kept quiet.
  vtkKivoTestingContextMenus viewMenus(layout.Red.ApplicationLogic);
  QPoint pixel = layout.RedPixel(80.0, 60.0, 0.0);
  if (where == "point")
  {
    // The click is a little off the point's centre but still on the point, which matters for the
    // world position checked at the end.
    pixel = layout.RedPixel(36.0, -36.0, 0.0) + QPoint(2, 1);
  }
  else if (where == "line")
  {
    pixel = layout.RedPixel(0.0, -36.0, 0.0);
  }
  else if (where == "handle")
  {
    double handle[2];
    QVERIFY(
      layout.RedManager()->GetHandleDisplayPosition(line, componentType, componentIndex, handle));
    pixel =
      QPoint(static_cast<int>(std::lround(handle[0])), static_cast<int>(std::lround(handle[1])));
  }
  layout.RedPicture("before");
  layout.Red.User.Click(Qt::RightButton, pixel.x(), pixel.y());
  if (componentType < 0)
  {
    // Off the markup the display node stays silent and the view asks for its own menu exactly
    // once.
    QCOMPARE(int(menus.Menus.size()), 0);
    QCOMPARE(int(viewMenus.Requests.size()), 1);
    return;
  }
  QCOMPARE(int(viewMenus.Requests.size()), 0);
  QCOMPARE(int(menus.Menus.size()), 1);
  const MenuEvents::Menu& menu = menus.Menus.front();
  QCOMPARE(menu.Caller, static_cast<vtkObject*>(line->GetMarkupsDisplayNode()));
  QCOMPARE(menu.ComponentType, componentType);
  QCOMPARE(menu.ComponentIndex, componentIndex);
  // For a slice view the event carries the slice node as its view node. Both sides are cast to the
  // common base because QCOMPARE wants equal types.
  QCOMPARE(static_cast<vtkKivoNode*>(menu.ViewNode),
           static_cast<vtkKivoNode*>(layout.Red.SliceNode.GetPointer()));
  QVERIFY(menu.WorldValid);
  if (where == "point")
  {
    // The menu reports the control point's own position, not that of the pointer, which was 2 and
    // 1 pixels off, or 2.4 mm and 1.2 mm.
    const double expected[3] = { 36.0, -36.0, 0.0 };
    QVERIFY2(Near(menu.World, expected, 1e-6), qPrintable(Text(menu.World)));
  }
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsDisplayableManagerTest::deletionsWhileShown_data()
{
  QTest::addColumn<QString>("deleted");
  QTest::newRow("markups node") << "node";
  QTest::newRow("display node") << "display";
  QTest::newRow("3D view node") << "view";
  QTest::newRow("scene") << "scene";
}

void vtkKivoMarkupsDisplayableManagerTest::deletionsWhileShown()
{
  QFETCH(QString, deleted);
  RegisterManager();
  vtkNew<vtkOrvexMarkupsLogic> logic;
  // Built without Layout, as the rows take this view's parts away one by one, and with the 3D view
  // alone.
  auto view = std::make_unique<vtkKivoTestingThreeDView>();
  view->ApplicationLogic->SetModuleLogic("Markups", logic);
  logic->SetKivoScene(view->Scene);
  view->Group->SetKivoDisplayableNode(nullptr);
  view->Group->SetKivoDisplayableNode(view->ViewNode);
  QVERIFY(view->Show(ViewSize));
  // A weak pointer does not keep the node alive and turns null when it is deleted, so the check
  // after removal shows whether the manager or its widgets still hold a reference.
  vtkWeakPointer<vtkKivoMarkupsNode> node =
    logic->AddNewMarkupsNode("vtkKivoMarkupsLineNode", "L", view->Scene);
  node->AddControlPoint(vtkVector3d(-30.0, 0.0, 0.0));
  node->AddControlPoint(vtkVector3d(30.0, 0.0, 0.0));
  node->GetMarkupsDisplayNode()->SetHandlesInteractive(true);
  // Fetched before the deletion and used after it, so the view has to keep its manager even when
  // its view node or the scene is gone.
  auto* manager = vtkKivoMarkupsDisplayableManager::SafeDownCast(view->Manager(ManagerName));
  QCOMPARE(manager->GetNumberOfWidgets(), 1);
  view->Grab("shown");
  if (deleted == "node")
  {
    view->Scene->RemoveNode(node);
    QVERIFY(!node);
  }
  else if (deleted == "display")
  {
    // The markups node itself stays in the scene; without its display node there must be no widget
    // for it.
    view->Scene->RemoveNode(node->GetMarkupsDisplayNode());
  }
  else if (deleted == "view")
  {
    view->Scene->RemoveNode(view->ViewNode);
    // Drops the view's own reference as well, since removal from the scene alone would leave the
    // node alive.
    view->ViewNode = nullptr;
  }
  else
  {
    // The logics let go of the scene first, and then the view's own references to the scene and
    // the view node are dropped, so that these do not keep either of them alive.
    logic->SetKivoScene(nullptr);
    view->ApplicationLogic->SetKivoScene(nullptr);
    view->ViewLogic->SetKivoScene(nullptr);
    view->Scene = nullptr;
    view->ViewNode = nullptr;
  }
  QCOMPARE(manager->GetNumberOfWidgets(), 0);
  // Events and renders after the deletion reach nothing that is gone.
  view->User.Move(100, 100);
  // Nothing is compared after these events: the test passes if clicks and rendering get through
  // without touching a deleted object.
  view->User.Click(Qt::LeftButton, 100, 100);
  view->User.Click(Qt::RightButton, 100, 100);
  view->Grab("after");
}

int main(int argc, char* argv[])
{
  // Has to come before the application object is made, so that the OpenGL contexts created from
  // then on use the format VTK's widget needs.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  vtkKivoMarkupsDisplayableManagerTest test;
  // The result is 0 when no test failed, so it serves directly as the exit code of the program.
  return QTest::qExec(&test, argc, argv);
}

#include "vtkKivoMarkupsDisplayableManagerTest.moc"
