/*
 * Drives the slice controller widget as a user or calling code would and reads the effect back
 * from the scene. A test typically builds a fresh SliceViews scene, makes a controller for one
 * view, acts through a slot, a menu action or a spin box, and then compares node fields, checked
 * actions and undo levels. Tests that need slice logics add a SliceLogics after the controller,
 * because it takes over the controller's own logic and registers an application logic with the
 * process-wide displayable manager factory. Settings, the testing property, the automatic box
 * answer and that factory outlive a single test, so init() and cleanup() reset them around it.
 */
#include "qKivoSliceControllerWidget.h"

#include "ctkDoubleSpinBox.h"
#include "ctkMessageBox.h"
#include "qKivoSliceControllerTesting.h"
#include "halvaneVTKOutputCollector.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

#include <vtkCollection.h>
#include <vtkKivoApplicationLogic.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoSliceDisplayNode.h>
#include <vtkKivoSliceViewDisplayableManagerFactory.h>
#include <vtkKivoUnitNode.h>

#include <functional>

namespace
{
// The kept light box answer is stored in QSettings under this key. Its presence shows that an
// answer was kept, and it is removed before and after each test function so that no test is
// answered by an earlier one.
const char* const LightboxKey = "SliceController/AlwaysEnterLightBoxWithDisabledFiducials";

/// A controller whose light box question is answered here: "Continue", "Cancel", or "exec"
/// to let the box answer itself (with a kept answer, or else the automatic answer of the
/// tests). Notes what the question looked like.
class AnsweringController : public qKivoSliceControllerWidget
{
public:
  // Compared with the button texts letter for letter. A text that matches no button leaves the box
  // unopened, although Asked still goes up.
  QString Answer = "Cancel";
  bool TickDontShowAgain = false;
  // Counts calls of the hook below, whether or not the box is then run.
  int Asked = 0;
  QString Title;
  QString Text;
  QStringList Buttons;
  QMessageBox::Icon Icon = QMessageBox::NoIcon;
  QString Key;
  bool CheckBoxVisible = false;
  // Starts as true so that the check for a box without parent can pass only after the hook has run
  // and looked at the box.
  bool HasParent = true;

protected:
  // Records the box first and answers it afterwards, so the notes show the question as the
  // controller prepared it. Nothing is returned: the outcome stays in the box, which the caller
  // passed by reference.
  void askLightboxQuestion(ctkMessageBox& box) override
  {
    ++this->Asked;
    this->Title = box.windowTitle();
    this->Text = box.text();
    this->Icon = box.icon();
    this->Key = box.dontShowAgainSettingsKey();
    this->CheckBoxVisible = box.isDontShowAgainVisible();
    this->HasParent = box.parentWidget() != nullptr;
    // Without this, a second question on the same controller would add its buttons to those of the
    // first.
    this->Buttons.clear();
    for (QAbstractButton* button : box.buttons())
    {
      this->Buttons << button->text();
    }
    // Set ahead of both ways of running the box, so the tick is in place when the answer is given.
    // A false value also clears a tick.
    box.setDontShowAgain(this->TickDontShowAgain);
    if (this->Answer == "exec")
    {
      box.exec();
      return;
    }
    for (QAbstractButton* button : box.buttons())
    {
      if (button->text() == this->Answer)
      {
        // Answers as the user's click does, through the box's own answer.
        ctkMessageBox::setAutoAnswer(box.standardButton(button) != QMessageBox::NoButton
                                       ? int(box.standardButton(button))
                                       : 0);
        box.exec();
        // The automatic answer is static, so left in place it would also answer boxes opened
        // later.
        ctkMessageBox::clearAutoAnswer();
      }
    }
  }
};

/// Whether the application runs its tests, as the core application shows it.
void setTesting(bool testing)
{
  // The property sits on the application object and outlasts a test. The light box question
  // depends on it: with true the controller is expected to enter the light box without asking.
  qApp->setProperty("TestingAttribute", testing);
}

/// The slice logics of the views named, bound to their slice nodes, for the linked edits; the
/// application logic of the slice views serves them.
struct SliceLogics
{
  // Pass the controller's own logic as own, so that its view is served by that very object and not
  // by a second logic on the same node. With the names Red and Yellow and the logic of a Red
  // controller, the collection gets that logic for Red and a new one for Yellow.
  SliceLogics(SliceViews& views, const QStringList& names, vtkKivoSliceLogic* own = nullptr)
  {
    for (const QString& name : names)
    {
      vtkKivoSliceNode* node = views.slice(name.toUtf8().constData());
      vtkSmartPointer<vtkKivoSliceLogic> logic = own && own->GetSliceNode() == node
                                                   ? vtkSmartPointer<vtkKivoSliceLogic>(own)
                                                   : vtkSmartPointer<vtkKivoSliceLogic>::New();
      logic->SetKivoScene(views.Scene);
      logic->SetSliceNode(node);
      // The collection takes its own reference, which keeps a newly made logic alive after the
      // smart pointer of this pass is gone.
      this->Logics->AddItem(logic);
    }
    this->Application->SetKivoScene(views.Scene);
    this->Application->SetSliceLogics(this->Logics);
    // The factory is one instance for the whole process, so from here on code outside this struct
    // finds this application logic, until the destructor takes it away.
    vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->SetKivoApplicationLogic(
      this->Application);
  }
  // The body runs before the members are destroyed, so the factory lets go of the application
  // logic while it still exists.
  ~SliceLogics()
  {
    vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->SetKivoApplicationLogic(nullptr);
  }

  // Shared with the application logic, and in the light box tests also handed to the controller
  // through setSliceLogics().
  vtkNew<vtkCollection> Logics;
  vtkNew<vtkKivoApplicationLogic> Application;
};

/// Adds a slice view of that layout name, with its composite node, to the scene.
void addView(SliceViews& views, const char* name, bool linked)
{
  vtkNew<vtkKivoSliceNode> sliceNode;
  sliceNode->SetLayoutName(name);
  sliceNode->SetOrientationToDefault();
  views.Scene->AddNode(sliceNode);
  // The layout name is what ties the two nodes together: views.slice() and views.composite() are
  // asked for them by that name.
  vtkNew<vtkKivoSliceCompositeNode> compositeNode;
  compositeNode->SetLayoutName(name);
  compositeNode->SetLinkedControl(linked);
  views.Scene->AddNode(compositeNode);
}

// Rows come first: 2 rows of 3 columns give "2x3". Callers write ::grid where a local variable of
// the same name hides this function.
QString grid(vtkKivoSliceNode* node)
{
  return QString("%1x%2").arg(node->GetLayoutGridRows()).arg(node->GetLayoutGridColumns());
}

/// Slice node fields the choices write, by name.
int field(vtkKivoSliceNode* node, const QString& name)
{
  // A test row can then name the field to read as a string. A new field needs an entry here before
  // a row can use it.
  const QMap<QString, std::function<int(vtkKivoSliceNode*)>> fields = {
    { "OrientationMarkerType", [](vtkKivoSliceNode* n) { return n->GetOrientationMarkerType(); } },
    { "OrientationMarkerSize", [](vtkKivoSliceNode* n) { return n->GetOrientationMarkerSize(); } },
    { "RulerType", [](vtkKivoSliceNode* n) { return n->GetRulerType(); } },
    { "RulerColor", [](vtkKivoSliceNode* n) { return n->GetRulerColor(); } },
    { "SlabReconstructionType", [](vtkKivoSliceNode* n) { return n->GetSlabReconstructionType(); } }
  };
  // The name must be a key of the map. For an unknown one value() returns an empty std::function,
  // and calling that throws std::bad_function_call.
  return fields.value(name)(node);
}

// The modes that have a menu action. The custom mode has none, so an empty result from
// checkedActions() on this list is how the tests recognise it.
const QStringList SliceModelActions = { "actionSliceModelModeVolumes", "actionSliceModelMode2D",
                                        "actionSliceModelMode2D_Volumes",
                                        "actionSliceModelModeVolumes_2D" };
} // namespace

/// The option menus of the slice controller: light box, spacing and field of view, slice
/// model, orientation marker, ruler and thick slab.
class qKivoSliceControllerMenusTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  // Qt Test runs init() and cleanup() around each test function, and for one with data around each
  // of its rows.
  void init();
  void cleanup();

  // Qt Test finds the data by name: a slot ending in _data fills the table for the slot with the
  // same name without that ending.
  void lightboxQuestion_data();
  void lightboxQuestion();
  void keptLightboxAnswerIsUsedWithoutAsking();
  void lightboxReachesCompareViewsOnlyFromACompareView_data();
  void lightboxReachesCompareViewsOnlyFromACompareView();
  void fieldOfViewBelowItsToleranceChangesNothing();
  void sliceModelValuesMakeTheModelCustom();
  void spacingIsPrescribedForLinkedViews();
  void choicesReachTheirSlots_data();
  void choicesReachTheirSlots();
  void slabThicknessReachesLinkedViews();
  void slabControlsFollowTheSlabAndTheUnit();
  void enablingTheSlabNeedsTheViewsLogics();
  void showingNodesChangesNothing();
  void menusAreDrawn();

private:
  /// VTK errors and warnings of each test function; unexpected ones fail it.
  halvaneVTKOutputCollector VTKOutput;
};

//----------------------------------------------------------------------------
void qKivoSliceControllerMenusTest::initTestCase()
{
  // A default-constructed QSettings takes its location from these names, so they are set before
  // the first one is made in init(). The tests then keep their answers in a store of their own.
  QCoreApplication::setOrganizationName("HalvaneTesting");
  QCoreApplication::setApplicationName("qKivoSliceControllerMenusTest");
}

//----------------------------------------------------------------------------
void qKivoSliceControllerMenusTest::init()
{
  // Drops messages collected before this test function, which would otherwise count against it.
  this->VTKOutput.clear();
  // Also covers a key left on disk by a run that ended before its cleanup().
  QSettings().remove(LightboxKey);
  // The starting point is a controller that does not ask. The tests about the question turn this
  // off themselves.
  setTesting(true);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerMenusTest::cleanup()
{
  // Qt Test calls cleanup() after a failed test function too, so these resets also hold when a
  // check has returned early.
  QSettings().remove(LightboxKey);
  // Needed by the kept answer test, which leaves its automatic Cancel in place when it ends.
  ctkMessageBox::clearAutoAnswer();
  setTesting(false);
  vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->SetKivoApplicationLogic(nullptr);
  // Comes last, so that the resets above are done whatever this check finds.
  HALVANE_VERIFY_VTK_OUTPUT(this->VTKOutput);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerMenusTest::lightboxQuestion_data()
{
  // The first four columns are the input, the last two the expected outcome. A refused question
  // shows as a grid that stays at 1x1 although 2x3 was requested.
  QTest::addColumn<int>("rows");
  QTest::addColumn<int>("columns");
  QTest::addColumn<bool>("testing");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<QString>("grid");
  QTest::newRow("a single pane never asks") << 1 << 1 << false << "Cancel" << false << "1x1";
  // Cancel is a deliberate choice here: if the question were asked after all, the grid would stay
  // at 1x1 and the row would fail on that as well.
  QTest::newRow("tests never ask") << 2 << 3 << true << "Cancel" << false << "2x3";
  QTest::newRow("cancelled") << 2 << 3 << false << "Cancel" << true << "1x1";
  QTest::newRow("continued") << 2 << 3 << false << "Continue" << true << "2x3";
}

// Requests a grid and checks whether the question came up, how it looked, and what was written.
// The controller is made first because its own logic goes into SliceLogics, whose collection is
// then handed back to it.
void qKivoSliceControllerMenusTest::lightboxQuestion()
{
  QFETCH(int, rows);
  QFETCH(int, columns);
  QFETCH(bool, testing);
  QFETCH(QString, answer);
  QFETCH(bool, asked);
  QFETCH(QString, grid);
  setTesting(testing);
  SliceViews views;
  AnsweringController* controller = views.controller<AnsweringController>("Red");
  SliceLogics logics(views, { "Red", "Yellow" }, controller->sliceLogic());
  controller->setSliceLogics(logics.Logics);
  controller->setSliceViewSize(QSize(600, 400));
  controller->Answer = answer;
  // The node is still at 1x1. Checking another action beforehand makes it visible, in the
  // cancelled row, that the controller puts the check mark back.
  action(controller, "actionLightbox2x2_view")->setChecked(true);
  // The setup may have saved undo states, and the counts below are to cover setLightbox() alone.
  views.Scene->ClearUndoStack();

  controller->setLightbox(rows, columns);
  QCOMPARE(controller->Asked, asked ? 1 : 0);
  vtkKivoSliceNode* red = views.slice("Red");
  QCOMPARE(::grid(red), grid);
  if (asked)
  {
    QCOMPARE(controller->Title, QString("Disable fiducials?"));
    QCOMPARE(controller->Text, QString("Fiducials are disabled in light box mode. Press Continue "
                                       "to enter light box mode without fiducials."));
    QCOMPARE(controller->Buttons.size(), 2);
    QVERIFY(controller->Buttons.contains("Continue"));
    QCOMPARE(controller->Icon, QMessageBox::Question);
    QCOMPARE(controller->Key, QString(LightboxKey));
    QVERIFY(controller->CheckBoxVisible);
    QVERIFY(!controller->HasParent);
  }
  // Separates the cancelled row from the single pane row, as both end at 1x1. A request for 2x3
  // has the product 6 and stops here; a request for 1x1 has the product 1 and goes on to the
  // checks of a completed change.
  if (grid == "1x1" && rows * columns != 1)
  {
    // Cancelled: the single pane is checked again and nothing was written.
    QCOMPARE(checkedActions(controller, { "actionLightbox1x1_view", "actionLightbox2x2_view" }),
             QStringList("actionLightbox1x1_view"));
    QCOMPARE(views.Scene->GetNumberOfUndoLevels(), 0);
    return;
  }
  QCOMPARE(views.Scene->GetNumberOfUndoLevels(), 1);
  // The view's logic sized the panes for the stored view size.
  const int* dimensions = red->GetDimensions();
  // The view size is divided among the panes, and the third dimension counts them. For 2x3 on
  // 600x400 this gives 200 by 200 with 6 slices, for 1x1 it gives 600 by 400 with 1.
  QCOMPARE(dimensions[0], 600 / columns);
  QCOMPARE(dimensions[1], 400 / rows);
  QCOMPARE(dimensions[2], rows * columns);
  // Yellow has a logic in the collection as well, yet a light box chosen in Red stays in Red.
  QCOMPARE(::grid(views.slice("Yellow")), QString("1x1"));
}

//----------------------------------------------------------------------------
void qKivoSliceControllerMenusTest::keptLightboxAnswerIsUsedWithoutAsking()
{
  // init() has switched testing on, and in that state the question would not come up and no answer
  // would be kept.
  setTesting(false);
  SliceViews views;
  AnsweringController* controller = views.controller<AnsweringController>("Red");
  controller->Answer = "Continue";
  controller->TickDontShowAgain = true;
  controller->setLightbox(2, 2);
  QCOMPARE(::grid(views.slice("Red")), QString("2x2"));
  QVERIFY(QSettings().contains(LightboxKey));

  // The box now answers from the kept answer; shown, it would be cancelled.
  controller->Answer = "exec";
  controller->TickDontShowAgain = false;
  ctkMessageBox::setAutoAnswer(QMessageBox::Cancel);
  controller->setLightbox(3, 3);
  // Had the automatic Cancel been used, the grid would still be 2x2. Reaching 3x3 shows that the
  // kept Continue decided.
  QCOMPARE(::grid(views.slice("Red")), QString("3x3"));
  QVERIFY(action(controller, "actionLightbox3x3_view")->isChecked());

  // A plain controller reads the same kept answer.
  qKivoSliceControllerWidget* plain = views.controller("Yellow");
  // The automatic Cancel is still set, so 1x3 again depends on the kept answer, this time with a
  // controller that has no hook of its own.
  plain->setLightbox(1, 3);
  QCOMPARE(::grid(views.slice("Yellow")), QString("1x3"));
}

//----------------------------------------------------------------------------
void qKivoSliceControllerMenusTest::lightboxReachesCompareViewsOnlyFromACompareView_data()
{
  // The changed column names the views expected to take the new grid. In the last row the compare
  // views are linked too, but a light box chosen in Red must not reach them.
  QTest::addColumn<QString>("view");
  QTest::addColumn<bool>("linked");
  QTest::addColumn<QStringList>("changed");
  QTest::newRow("linked compare view")
    << "Compare1" << true << QStringList({ "Compare1", "Compare2" });
  QTest::newRow("unlinked compare view") << "Compare1" << false << QStringList("Compare1");
  QTest::newRow("linked other view") << "Red" << true << QStringList("Red");
}

// Testing stays on from init(), so asking for three panes raises no question. Green gets no logic
// and is in no row's list, so it is expected to stay at 1x1 throughout.
void qKivoSliceControllerMenusTest::lightboxReachesCompareViewsOnlyFromACompareView()
{
  QFETCH(QString, view);
  QFETCH(bool, linked);
  QFETCH(QStringList, changed);
  SliceViews views;
  // Added before the controller is made, because in two of the rows the controller belongs to
  // Compare1.
  addView(views, "Compare1", linked);
  addView(views, "Compare2", linked);
  views.composite("Red")->SetLinkedControl(linked);
  views.composite("Yellow")->SetLinkedControl(linked);
  qKivoSliceControllerWidget* controller = views.controller(view.toUtf8().constData());
  SliceLogics logics(views, { "Red", "Yellow", "Compare1", "Compare2" }, controller->sliceLogic());
  controller->setSliceLogics(logics.Logics);
  controller->setSliceViewSize(QSize(300, 200));

  controller->setLightbox(1, 3);
  for (const char* name : { "Red", "Yellow", "Green", "Compare1", "Compare2" })
  {
    const bool expected = changed.contains(name);
    QCOMPARE(::grid(views.slice(name)), QString(expected ? "1x3" : "1x1"));
    // Each changed node was sized by its own logic.
    QCOMPARE(views.slice(name)->GetDimensions()[2], expected ? 3 : 1);
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerMenusTest::fieldOfViewBelowItsToleranceChangesNothing()
{
  SliceViews views;
  views.showLayers("Red", false, false);
  qKivoSliceControllerWidget* controller = views.controller("Red");
  vtkKivoSliceNode* red = views.slice("Red");
  red->SetFieldOfView(300.0, 250.0, 1.0);
  // The box shows the smaller in-plane side, here 250 of 300 by 250.
  QCOMPARE(child<ctkDoubleSpinBox>(controller, "SliceFOVSpinBox")->value(), 250.0);
  views.Scene->ClearUndoStack();

  // The difference of 0.005 is below the tolerance, so the call must leave both sides as they are
  // and not refit the view.
  controller->setSliceFOV(250.005);
  QCOMPARE(red->GetFieldOfView()[0], 300.0);
  QCOMPARE(red->GetFieldOfView()[1], 250.0);

  // The box's value reaches the view's logic, which fits the smaller side to it.
  child<ctkDoubleSpinBox>(controller, "SliceFOVSpinBox")->setValue(100.0);
  QCOMPARE(std::min(red->GetFieldOfView()[0], red->GetFieldOfView()[1]), 100.0);
  // Neither the ignored call nor the edit in the box saves an undo state.
  QCOMPARE(views.Scene->GetNumberOfUndoLevels(), 0);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerMenusTest::sliceModelValuesMakeTheModelCustom()
{
  SliceViews views;
  vtkKivoSliceNode* red = views.slice("Red");
  // Written before the controller exists, so the first checks show that it reads the node when it
  // is set up and does not wait for a change.
  red->SetUVWExtents(200.0, 150.0, 1.0);
  red->SetUVWDimensions(128, 64, 1);
  qKivoSliceControllerWidget* controller = views.controller("Red");
  // The boxes start from the node.
  QCOMPARE(child<ctkDoubleSpinBox>(controller, "SliceModelFOVXSpinBox")->value(), 200.0);
  QCOMPARE(child<QSpinBox>(controller, "SliceModelDimensionYSpinBox")->value(), 64);

  action(controller, "actionSliceModelMode2D")->trigger();
  QCOMPARE(red->GetSliceResolutionMode(), 1);
  QCOMPARE(checkedActions(controller, SliceModelActions), QStringList("actionSliceModelMode2D"));

  // The current value changes nothing.
  const vtkMTimeType before = red->GetMTime();
  controller->setSliceModelDimensionY(64);
  controller->setSliceModelFOVX(200.005);
  QCOMPARE(red->GetMTime(), before);
  QCOMPARE(red->GetSliceResolutionMode(), 1);

  // A real change writes its own component and switches the mode as well: X goes from 200 to 300,
  // Y keeps 150, and mode 4 matches none of the menu's actions.
  controller->setSliceModelFOVX(300.0);
  QCOMPARE(red->GetSliceResolutionMode(), 4);
  QCOMPARE(red->GetUVWExtents()[0], 300.0);
  QCOMPARE(red->GetUVWExtents()[1], 150.0);
  QCOMPARE(checkedActions(controller, SliceModelActions), QStringList());
  QCOMPARE(child<ctkDoubleSpinBox>(controller, "SliceModelFOVXSpinBox")->value(), 300.0);

  child<QSpinBox>(controller, "SliceModelDimensionXSpinBox")->setValue(512);
  child<ctkDoubleSpinBox>(controller, "SliceModelOriginYSpinBox")->setValue(-12.5);
  QCOMPARE(red->GetUVWDimensions()[0], 512);
  QCOMPARE(red->GetUVWDimensions()[1], 64);
  QCOMPARE(red->GetUVWOrigin()[1], -12.5);
  // Yellow keeps its own 256 while Red goes to 512.
  QCOMPARE(views.slice("Yellow")->GetUVWDimensions()[0], 256);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerMenusTest::spacingIsPrescribedForLinkedViews()
{
  SliceViews views;
  views.composite("Red")->SetLinkedControl(1);
  views.composite("Yellow")->SetLinkedControl(1);
  vtkKivoSliceNode* red = views.slice("Red");
  // The in-plane values are chosen to stand out, so that overwriting them would show. The
  // controller may replace only the third component.
  red->SetPrescribedSliceSpacing(0.7, 0.8, 1.0);
  qKivoSliceControllerWidget* controller = views.controller("Red");
  // Prescribed values alone do not switch the mode. It takes the edit below to leave Automatic.
  QVERIFY(action(controller, "actionSliceSpacingModeAutomatic")->isChecked());

  controller->setSliceSpacing(2.5);
  QCOMPARE(red->GetSliceSpacingMode(), int(vtkKivoSliceNode::PrescribedSliceSpacingMode));
  QCOMPARE(red->GetPrescribedSliceSpacing()[0], 0.7);
  QCOMPARE(red->GetPrescribedSliceSpacing()[1], 0.8);
  QCOMPARE(red->GetPrescribedSliceSpacing()[2], 2.5);
  QCOMPARE(views.slice("Yellow")->GetPrescribedSliceSpacing()[2], 2.5);
  // Green's link is not switched on here, so it keeps 1.0 while the linked Yellow takes 2.5.
  QCOMPARE(views.slice("Green")->GetPrescribedSliceSpacing()[2], 1.0);
  QVERIFY(!action(controller, "actionSliceSpacingModeAutomatic")->isChecked());
  QCOMPARE(child<ctkDoubleSpinBox>(controller, "SliceSpacingSpinBox")->value(), 2.5);

  action(controller, "actionSliceSpacingModeAutomatic")->trigger();
  QCOMPARE(red->GetSliceSpacingMode(), int(vtkKivoSliceNode::AutomaticSliceSpacingMode));
  QCOMPARE(views.slice("Yellow")->GetSliceSpacingMode(),
           int(vtkKivoSliceNode::AutomaticSliceSpacingMode));
}

//----------------------------------------------------------------------------
void qKivoSliceControllerMenusTest::choicesReachTheirSlots_data()
{
  QTest::addColumn<QString>("actionName");
  // Must be one of the names that field() knows.
  QTest::addColumn<QString>("fieldName");
  QTest::addColumn<int>("value");
  QTest::addColumn<bool>("linked");
  QTest::newRow("black ruler") << "actionRulerColorBlack"
                               << "RulerColor" << 1 << true;
  QTest::newRow("yellow ruler") << "actionRulerColorYellow"
                                << "RulerColor" << 2 << false;
  QTest::newRow("thick ruler") << "actionRulerTypeThick"
                               << "RulerType" << 2 << true;
  QTest::newRow("human marker") << "actionOrientationMarkerTypeHuman"
                                << "OrientationMarkerType" << 2 << true;
  QTest::newRow("large marker") << "actionOrientationMarkerSizeLarge"
                                << "OrientationMarkerSize" << 2 << false;
  QTest::newRow("max slab") << "actionSlabReconstructionMax"
                            << "SlabReconstructionType" << 1 << true;
  // The value 0 counts as a change because the test starts all nodes from type 2.
  QTest::newRow("min slab") << "actionSlabReconstructionMin"
                            << "SlabReconstructionType" << 0 << false;
  QTest::newRow("sum slab") << "actionSlabReconstructionSum"
                            << "SlabReconstructionType" << 3 << true;
}

// Triggers one menu action on Red and checks the node field, its spread to the other views, the
// undo state and the menu. It relies on start values that differ from each row's value, otherwise
// an action without effect would pass.
void qKivoSliceControllerMenusTest::choicesReachTheirSlots()
{
  QFETCH(QString, actionName);
  QFETCH(QString, fieldName);
  QFETCH(int, value);
  QFETCH(bool, linked);
  SliceViews views;
  // Only Red's link is set, and yet the value is expected in Yellow and Green too. In the spacing
  // test, by contrast, Green stays out.
  views.composite("Red")->SetLinkedControl(linked);
  for (const char* name : { "Red", "Yellow", "Green" })
  {
    // A start the choices all differ from; the slab type actions need the slab on.
    vtkKivoSliceNode* node = views.slice(name);
    node->SetRulerColor(0);
    node->SetRulerType(0);
    node->SetOrientationMarkerType(0);
    node->SetOrientationMarkerSize(0);
    node->SetSlabReconstructionType(2);
    node->SetSlabReconstructionEnabled(true);
  }
  qKivoSliceControllerWidget* controller = views.controller("Red");
  views.Scene->ClearUndoStack();

  QAction* choice = action(controller, actionName.toUtf8().constData());
  // trigger() does nothing on a disabled action, so this check tells a disabled entry apart from
  // one that has no effect.
  QVERIFY(choice->isEnabled());
  choice->trigger();
  QCOMPARE(field(views.slice("Red"), fieldName), value);
  // Linked, the choice reaches every view.
  for (const char* other : { "Yellow", "Green" })
  {
    // Compares two truth values: linked, the other view must hold the value; unlinked, it must
    // not. For the unlinked yellow ruler the others still hold 0, so 0 == 2 is false and equals
    // linked.
    QCOMPARE(field(views.slice(other), fieldName) == value, linked);
  }
  // One choice is one undo step, also when it was written to several views.
  QCOMPARE(views.Scene->GetNumberOfUndoLevels(), 1);
  QVERIFY(choice->isChecked());
  // Flags left over would mean that an interaction opened for the edit was not closed again.
  QCOMPARE(controller->sliceLogic()->GetSliceNodeInteractionFlags(), 0u);

  // The menus follow the node: a value without action leaves none of its group checked.
  views.slice("Red")->SetRulerColor(7);
  QCOMPARE(checkedActions(controller, { "actionRulerColorWhite", "actionRulerColorBlack",
                                        "actionRulerColorYellow" }),
           QStringList());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerMenusTest::slabThicknessReachesLinkedViews()
{
  SliceViews views;
  views.composite("Red")->SetLinkedControl(1);
  views.composite("Yellow")->SetLinkedControl(1);
  views.slice("Red")->SetSlabReconstructionEnabled(true);
  qKivoSliceControllerWidget* controller = views.controller("Red");
  views.Scene->ClearUndoStack();

  child<ctkDoubleSpinBox>(controller, "SlabReconstructionThicknessSpinBox")->setValue(4.5);
  QCOMPARE(views.slice("Red")->GetSlabReconstructionThickness(), 4.5);
  QCOMPARE(views.slice("Yellow")->GetSlabReconstructionThickness(), 4.5);
  QCOMPARE(views.slice("Green")->GetSlabReconstructionThickness(), 1.0);
  // Like the field of view box, the thickness box writes to the nodes without saving an undo
  // state, whereas a menu choice saves one.
  QCOMPARE(views.Scene->GetNumberOfUndoLevels(), 0);
}

//----------------------------------------------------------------------------
void qKivoSliceControllerMenusTest::slabControlsFollowTheSlabAndTheUnit()
{
  SliceViews views;
  vtkNew<vtkKivoSelectionNode> selection;
  views.Scene->AddNode(selection);
  vtkNew<vtkKivoUnitNode> millimetre;
  millimetre->SetQuantity("length");
  millimetre->SetSuffix("mm");
  views.Scene->AddNode(millimetre);
  vtkNew<vtkKivoUnitNode> micrometre;
  micrometre->SetQuantity("length");
  // The hex escape ends before the m, which is not a hex digit. The check below reads these bytes
  // as Latin-1, so the widget has to do the same.
  micrometre->SetSuffix("\xb5m");
  views.Scene->AddNode(micrometre);
  selection->SetUnitNodeID("length", millimetre->GetID());
  qKivoSliceControllerWidget* controller = views.controller("Red");
  ctkDoubleSpinBox* thickness =
    child<ctkDoubleSpinBox>(controller, "SlabReconstructionThicknessSpinBox");
  QAction* interactive = action(controller, "actionSlabReconstructionInteractive");
  const QStringList types = { "actionSlabReconstructionMax", "actionSlabReconstructionMin",
                              "actionSlabReconstructionMean", "actionSlabReconstructionSum" };

  QCOMPARE(thickness->suffix(), QString("mm"));
  // Switching the unit while the controller exists shows that the suffix follows the selection
  // node and is not just read once.
  selection->SetUnitNodeID("length", micrometre->GetID());
  QCOMPARE(thickness->suffix(), QString::fromLatin1("\xb5m"));

  QVERIFY(!views.slice("Red")->GetSlabReconstructionEnabled());
  QVERIFY(!thickness->isEnabled());
  QVERIFY(!interactive->isEnabled());
  for (const QString& type : types)
  {
    QVERIFY2(!action(controller, type.toUtf8().constData())->isEnabled(), qPrintable(type));
  }
  // Set on the node and not through the menu, so the controls have to react to the node's change.
  views.slice("Red")->SetSlabReconstructionEnabled(true);
  QVERIFY(thickness->isEnabled());
  QVERIFY(interactive->isEnabled());
  QVERIFY(action(controller, "actionEnable_slab_reconstruction_widget")->isChecked());
  for (const QString& type : types)
  {
    QVERIFY2(action(controller, type.toUtf8().constData())->isEnabled(), qPrintable(type));
  }
}

//----------------------------------------------------------------------------
void qKivoSliceControllerMenusTest::enablingTheSlabNeedsTheViewsLogics()
{
  SliceViews views;
  views.composite("Red")->SetLinkedControl(1);
  views.composite("Yellow")->SetLinkedControl(1);
  qKivoSliceControllerWidget* controller = views.controller("Red");
  QAction* enable = action(controller, "actionEnable_slab_reconstruction_widget");

  // Without the application logic nothing changes.
  enable->trigger();
  QVERIFY(!views.slice("Red")->GetSlabReconstructionEnabled());

  // Green is linked too, but no slice logic shows it: it is left unchanged.
  views.composite("Green")->SetLinkedControl(1);
  SliceLogics logics(views, { "Red", "Yellow" }, controller->sliceLogic());
  // trigger() flips a checkable action, and the first one may have left it ticked. Clearing the
  // tick makes the next trigger switch the slab on and not off. setChecked() does not emit
  // triggered().
  enable->setChecked(false);
  views.Scene->ClearUndoStack();
  enable->trigger();
  // Red and Yellow both change, but together they form a single undo step.
  QCOMPARE(views.Scene->GetNumberOfUndoLevels(), 1);
  for (const char* name : { "Red", "Yellow" })
  {
    QVERIFY2(views.slice(name)->GetSlabReconstructionEnabled(), name);
    // For Red this is the controller's own logic, for Yellow the one made by SliceLogics, so the
    // slab has to become visible in both display nodes.
    vtkKivoSliceLogic* logic = logics.Application->GetSliceLogic(views.slice(name));
    QVERIFY2(logic->GetSliceDisplayNode()->GetIntersectingThickSlabVisibility(), name);
  }
  QVERIFY(!views.slice("Green")->GetSlabReconstructionEnabled());

  // Possible only now that the slab is on, since the entry is disabled without it. The choice must
  // arrive both in the application logic and in the view's display node.
  action(controller, "actionSlabReconstructionInteractive")->trigger();
  QVERIFY(logics.Application->GetIntersectingSlicesEnabled(
    vtkKivoApplicationLogic::IntersectingSlicesThickSlabInteractive));
  QVERIFY(controller->sliceLogic()->GetSliceDisplayNode()->GetIntersectingThickSlabInteractive());
}

//----------------------------------------------------------------------------
// Showing a node only shows it: it saves no undo state, opens no interaction, reaches no
// linked view and leaves the application's thick slab interaction as it was.
void qKivoSliceControllerMenusTest::showingNodesChangesNothing()
{
  SliceViews views;
  views.composite("Red")->SetLinkedControl(1);
  views.composite("Yellow")->SetLinkedControl(1);
  qKivoSliceControllerWidget* controller = views.controller("Red");
  SliceLogics logics(views, { "Red", "Yellow" }, controller->sliceLogic());
  views.Scene->ClearUndoStack();

  vtkKivoSliceNode* red = views.slice("Red");
  // Written straight to the display node, past the application logic, so the application's own
  // setting must still be off at the end.
  controller->sliceLogic()->GetSliceDisplayNode()->SetIntersectingThickSlabInteractive(true);
  red->SetSlabReconstructionEnabled(true);
  red->SetSlabReconstructionThickness(3.5);
  red->SetSliceSpacingModeToPrescribed();
  red->SetPrescribedSliceSpacing(1.0, 1.0, 4.0);
  red->SetLayoutGrid(3, 3);
  red->SetRulerColor(2);

  // These checks come first to prove that the widgets did follow the node. Otherwise a controller
  // that ignored the changes would pass the checks below.
  QVERIFY(action(controller, "actionEnable_slab_reconstruction_widget")->isChecked());
  QVERIFY(action(controller, "actionSlabReconstructionInteractive")->isChecked());
  QVERIFY(!action(controller, "actionSliceSpacingModeAutomatic")->isChecked());
  QVERIFY(action(controller, "actionLightbox3x3_view")->isChecked());
  QVERIFY(action(controller, "actionRulerColorYellow")->isChecked());
  QCOMPARE(child<ctkDoubleSpinBox>(controller, "SlabReconstructionThicknessSpinBox")->value(), 3.5);
  QCOMPARE(child<ctkDoubleSpinBox>(controller, "SliceSpacingSpinBox")->value(), 4.0);

  QCOMPARE(views.Scene->GetNumberOfUndoLevels(), 0);
  QCOMPARE(controller->sliceLogic()->GetSliceNodeInteractionFlags(), 0u);
  QVERIFY(!logics.Application->GetIntersectingSlicesEnabled(
    vtkKivoApplicationLogic::IntersectingSlicesThickSlabInteractive));
  // Yellow is linked to Red and has a logic, so an edit sent on by mistake would show up here.
  vtkKivoSliceNode* yellow = views.slice("Yellow");
  QVERIFY(!yellow->GetSlabReconstructionEnabled());
  QCOMPARE(yellow->GetSlabReconstructionThickness(), 1.0);
  QCOMPARE(yellow->GetSliceSpacingMode(), int(vtkKivoSliceNode::AutomaticSliceSpacingMode));
  QVERIFY(!logics.Application->GetSliceLogic(yellow)
             ->GetSliceDisplayNode()
             ->GetIntersectingThickSlabVisibility());
}

//----------------------------------------------------------------------------
void qKivoSliceControllerMenusTest::menusAreDrawn()
{
  SliceViews views;
  views.slice("Red")->SetSlabReconstructionEnabled(true);
  qKivoSliceControllerWidget* controller = views.controller("Red");
  // The entries are listed in menu order. An empty text stands for a separator, which counts as an
  // action of the menu like the others.
  const struct
  {
    const char* Button;
    QStringList Entries;
  } menus[] = {
    { "LightBoxToolButton",
      { "1x1 view", "1x2 view", "1x3 view", "1x4 view", "1x6 view", "1x8 view", "2x2 view",
        "3x3 view", "6x6 view", "Custom" } },
    { "SliceSpacingButton", { "Automatic", "Manual spacing", "Field of view" } },
    { "SliceVisibilityButton",
      { "FOV, Spacing match Volumes", "FOV, Spacing match 2D",
        "FOV matches 2D, Spacing matches Volumes", "FOV matches Volumes, Spacing matches 2D View",
        "Manual FOV", "Manual Dimensions", "Manual Origin" } },
    { "OrientationMarkerButton",
      { "No orientation marker", "Cube", "Human", "Axes", "", "Small", "Medium", "Large" } },
    { "RulerButton",
      { "No ruler", "Thin", "Thick", "", "White ruler", "Black ruler", "Yellow ruler" } },
    { "EnableSlabReconstructionButton",
      { "Enable Thick Slab Reconstruction", "Interactive", "", "Slab thickness", "", "Max", "Min",
        "Mean", "Sum" } }
  };
  for (const auto& expected : menus)
  {
    QMenu* menu = child<QToolButton>(controller, expected.Button)->menu();
    // menu() returns null for a button without a menu, and the loop below would dereference it.
    QVERIFY2(menu, expected.Button);
    QStringList entries;
    for (QAction* entry : menu->actions())
    {
      entries << entry->text();
    }
    QCOMPARE(entries, expected.Entries);
  }

  QMenu* slab = child<QToolButton>(controller, "EnableSlabReconstructionButton")->menu();
  // popup() returns at once, where exec() would block the test until the menu was closed.
  slab->popup(controller->mapToGlobal(QPoint(0, controller->height())));
  QVERIFY(QTest::qWaitForWindowExposed(slab));
  const QImage image = slab->grab().toImage();
  // The relative name puts the picture into the directory the test is run from.
  image.save("qKivoSliceControllerMenusSlab.png");
  // The thickness entry opens its box.
  QMenu* thicknessMenu = slab->actions().at(3)->menu();
  // Index 3 counts the separator: Enable is 0, Interactive 1, the separator 2 and Slab thickness
  // 3. An entry inserted above it shifts the index.
  QVERIFY(thicknessMenu);
  QCOMPARE(thicknessMenu->objectName(), QString("orvexSpacingManualMode"));
  slab->close();
}

// Creates the application object that setTesting() writes to. The moc file is included after it
// because the test class with Q_OBJECT is defined in this source and not in a header.
QTEST_MAIN(qKivoSliceControllerMenusTest)
#include "qKivoSliceControllerMenusTest.moc"
