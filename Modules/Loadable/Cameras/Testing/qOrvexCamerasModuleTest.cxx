// The Cameras module as the GUI application loads it from the module folder: its description
// and its panel, which shows the active camera of the chosen view and hands a chosen camera to
// that view, on a real scene with the real cameras logic.

#include "qOrvexCamerasModule.h"
#include "qOrvexCamerasModuleWidget.h"

#include "qOrvexApplication.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"
#include "qOrvexTestingApplications.h"

#include "qKivoNodeComboBox.h"

#include "ctkCollapsibleButton.h"

#include "vtkKivoCameraNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoViewNode.h"
#include "vtkOrvexCamerasModuleLogic.h"

#include <QIcon>
#include <QLabel>
#include <QTest>

#include <vtkNew.h>
#include <vtkSmartPointer.h>

namespace
{
// Null gives a null QString, which equals the QString() that the tests expect for an empty
// selector, so the callers need no null check.
QString nameOf(vtkKivoNode* node)
{
  return node ? QString(node->GetName()) : QString();
}
} // namespace

// The module and its panel belong to the application and live through the whole run, while init()
// hands them a new scene before each test. A test starts from known nodes, but what it does to the
// panel itself, such as showing it, lasts until it is undone.
class qOrvexCamerasModuleTest : public QObject
{
  Q_OBJECT

  qOrvexCamerasModule* module() const
  {
    // Looked up at each call rather than kept. The cast gives null when the module is not loaded;
    // initTestCase() checks that once, because the helpers below use the result unchecked.
    return qobject_cast<qOrvexCamerasModule*>(
      qOrvexApplication::application()->moduleManager()->factoryManager()->loadedModule("Cameras"));
  }
  qOrvexCamerasModuleWidget* panel() const
  {
    return dynamic_cast<qOrvexCamerasModuleWidget*>(this->module()->widgetRepresentation());
  }
  qKivoNodeComboBox* selector(const char* name) const
  {
    // Searches by the object name given in the form. An unknown name gives null, and the callers
    // use the result unchecked.
    return this->panel()->findChild<qKivoNodeComboBox*>(name);
  }
  QString currentView() const { return nameOf(this->selector("ViewNodeSelector")->currentNode()); }
  QString currentCamera() const
  {
    return nameOf(this->selector("CameraNodeSelector")->currentNode());
  }
  vtkKivoNode* node(const char* name) const { return this->Scene->GetFirstNodeByName(name); }
  vtkKivoCameraNode* camera(const char* name) const
  {
    return vtkKivoCameraNode::SafeDownCast(this->node(name));
  }

  /// The module's scene (and so its logic's and its panel's): views "View1" and "View2" with
  /// layout names "1" and "2"; view 3, "View3", has no camera. Cameras "A" of view 1, "B" of
  /// view 2, and "Stray" of a layout that names no view.
  vtkSmartPointer<vtkKivoScene> Scene;

private Q_SLOTS:
  void initTestCase();
  // Qt Test runs this before each test function and again before each row of a data-driven one.
  void init();
  void moduleIsFoundAndLoaded();
  void panelForm();
  void choosingAViewSelectsItsCamera_data();
  void choosingAViewSelectsItsCamera();
  void choosingACameraGivesItTheView();
  void choosingACameraWithoutViewChangesNothing();
  void editedNode_data();
  void editedNode();
  void layoutNameChangeResynchronises();
};

void qOrvexCamerasModuleTest::initTestCase()
{
  QVERIFY(qOrvexTestingLoadModulesFromHome(QStringList() << "Cameras"));
  QVERIFY(this->module());
  QVERIFY(this->panel());
}

void qOrvexCamerasModuleTest::init()
{
  this->Scene = vtkSmartPointer<vtkKivoScene>::New();
  // The layout name ties cameras to a view: "1" makes the node "View1", and no camera below
  // carries "3".
  for (const char* layoutName : { "1", "2", "3" })
  {
    vtkNew<vtkKivoViewNode> view;
    view->SetName((QString("View") + layoutName).toUtf8().constData());
    view->SetLayoutName(layoutName);
    this->Scene->AddNode(view);
  }
  // make_pair turns the literals into pairs of const char*, so entries of different lengths, such
  // as "A" and "Stray", still form a list of one type.
  for (auto camera :
       { std::make_pair("A", "1"), std::make_pair("B", "2"), std::make_pair("Stray", "nowhere") })
  {
    vtkNew<vtkKivoCameraNode> node;
    node->SetName(camera.first);
    node->SetLayoutName(camera.second);
    this->Scene->AddNode(node);
  }
  this->module()->setKivoScene(this->Scene);
  QCOMPARE(this->panel()->kivoScene(), this->Scene.Get());
}

void qOrvexCamerasModuleTest::moduleIsFoundAndLoaded()
{
  qOrvexCamerasModule* module = this->module();
  QCOMPARE(module->title(), QString("Cameras"));
  QCOMPARE(module->categories(), QStringList("Developer Tools"));
  QCOMPARE(module->associatedNodeTypes(), QStringList({ "vtkKivoCameraNode", "vtkKivoViewNode" }));
  QVERIFY(!module->isHidden());
  QVERIFY(module->dependencies().isEmpty());
  QCOMPARE(module->contributors().size(), 2);
  // The help text is joined from translated pieces, the layout's name and the documentation link,
  // so its start, the seam around the name and its end are checked rather than the whole.
  QVERIFY(module->helpText().startsWith("Manage 3D views and cameras.<br>"));
  QVERIFY(module->helpText().contains("Switch the layout to \"Tabbed 3D Layout\" from the layout"));
  QVERIFY(module->helpText().endsWith(module->defaultDocumentationLink()));
  // QIcon has no comparison, so both icons are drawn at 32 by 32 and compared as images. The null
  // check comes first because two missing pictures would compare equal.
  const QImage icon = module->icon().pixmap(32, 32).toImage();
  QVERIFY(!icon.isNull());
  QCOMPARE(icon, QIcon(":/Icons/Cameras.png").pixmap(32, 32).toImage());
  QVERIFY(vtkOrvexCamerasModuleLogic::SafeDownCast(module->logic()));
}

void qOrvexCamerasModuleTest::panelForm()
{
  qOrvexCamerasModuleWidget* panel = this->panel();
  // The form names the panel; the base's naming does not run over it.
  QCOMPARE(panel->objectName(), QString("qOrvexCamerasModuleWidget"));
  QCOMPARE(panel->windowTitle(), QString("Cameras"));
  auto* collapsible = panel->findChild<ctkCollapsibleButton*>("CameraCollapsibleWidget");
  QVERIFY(collapsible);
  QCOMPARE(collapsible->text(), QString("Camera"));
  QCOMPARE(panel->findChild<QLabel*>("ViewNodeLabel")->text(), QString("View:"));
  QCOMPARE(panel->findChild<QLabel*>("CameraNodeLabel")->text(), QString("Camera:"));
  qKivoNodeComboBox* views = this->selector("ViewNodeSelector");
  QCOMPARE(views->nodeTypes(), QStringList("vtkKivoViewNode"));
  QVERIFY(views->showHidden());
  QVERIFY(!views->addEnabled());
  QVERIFY(!views->removeEnabled());
  QVERIFY(views->renameEnabled());
  qKivoNodeComboBox* cameras = this->selector("CameraNodeSelector");
  QCOMPARE(cameras->nodeTypes(), QStringList("vtkKivoCameraNode"));
  QVERIFY(cameras->addEnabled());
  QVERIFY(cameras->removeEnabled());
  QCOMPARE(cameras->kivoScene(), this->Scene.Get());

  // Selecting a view, and through it camera "A", puts a name into both selectors before the
  // picture is taken.
  views->setCurrentNode(this->node("View1"));
  panel->resize(304, 106);
  panel->show();
  QVERIFY(QTest::qWaitForWindowExposed(panel));
  const QImage picture = panel->grab().toImage();
  picture.save("qOrvexCamerasModulePanel.png");
  // The selectors draw the chosen nodes' names: the panel is not one flat colour.
  const QRgb corner = picture.pixel(picture.width() - 1, picture.height() - 1);
  bool drawn = false;
  // One pixel that differs from the bottom right corner is enough: both loops stop there, and the
  // lower half is not searched.
  for (int y = 0; y < picture.height() / 2 && !drawn; ++y)
  {
    for (int x = 0; x < picture.width() && !drawn; ++x)
    {
      drawn = picture.pixel(x, y) != corner;
    }
  }
  QVERIFY(drawn);
  // Later tests share this panel, so it does not stay on the screen.
  panel->hide();
}

void qOrvexCamerasModuleTest::choosingAViewSelectsItsCamera_data()
{
  QTest::addColumn<QString>("view");
  QTest::addColumn<QString>("camera");
  QTest::newRow("view 1") << "View1"
                          << "A";
  QTest::newRow("view 2") << "View2"
                          << "B";
  QTest::newRow("a view without camera empties the selector") << "View3" << QString();
}

// Choosing a view takes two steps: the view selector's change makes the panel select the camera,
// and the camera selector's change writes the view's layout name to that camera. For "View2" the
// detour over "View1" selects "A" and writes "1", then "B" is selected and gets "2", so the stored
// values stay as they were.
void qOrvexCamerasModuleTest::choosingAViewSelectsItsCamera()
{
  QFETCH(QString, view);
  QFETCH(QString, camera);
  // From another view first, so that the chosen view is a change.
  this->selector("ViewNodeSelector")
    ->setCurrentNode(this->node(view == "View1" ? "View2" : "View1"));
  this->selector("ViewNodeSelector")->setCurrentNode(this->node(view.toUtf8().constData()));
  QCOMPARE(this->currentView(), view);
  QCOMPARE(this->currentCamera(), camera);
  // Showing the camera hands it its own view again: no camera changed its view.
  QCOMPARE(QString(this->camera("A")->GetLayoutName()), QString("1"));
  QCOMPARE(QString(this->camera("B")->GetLayoutName()), QString("2"));
  QCOMPARE(QString(this->camera("Stray")->GetLayoutName()), QString("nowhere"));
}

void qOrvexCamerasModuleTest::choosingACameraGivesItTheView()
{
  this->selector("ViewNodeSelector")->setCurrentNode(this->node("View3"));
  QCOMPARE(this->currentCamera(), QString());
  this->selector("CameraNodeSelector")->setCurrentNode(this->node("Stray"));
  QCOMPARE(QString(this->camera("Stray")->GetLayoutName()), QString("3"));
  // The logic is asked as well, since the camera must really drive the view and not merely be
  // shown in the selector.
  auto* logic = vtkOrvexCamerasModuleLogic::SafeDownCast(this->module()->logic());
  QCOMPARE(
    nameOf(logic->GetViewActiveCameraNode(vtkKivoViewNode::SafeDownCast(this->node("View3")))),
    QString("Stray"));
  // The new layout name makes the panel ask for the view's active camera again, and the user's
  // choice has to survive that round.
  QCOMPARE(this->currentCamera(), QString("Stray"));
}

// Without a selected view there is no layout name to hand over, so the camera keeps its own "1"
// even though the selector shows it.
void qOrvexCamerasModuleTest::choosingACameraWithoutViewChangesNothing()
{
  // A scene without views: the view selector stays empty.
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoCameraNode> camera;
  camera->SetName("Lonely");
  camera->SetLayoutName("1");
  scene->AddNode(camera);
  this->module()->setKivoScene(scene);
  QCOMPARE(this->currentView(), QString());
  this->selector("CameraNodeSelector")->setCurrentNode(camera);
  QCOMPARE(this->currentCamera(), QString("Lonely"));
  QCOMPARE(QString(camera->GetLayoutName()), QString("1"));
  // Puts the fixture's scene back before the local one goes out of scope.
  this->module()->setKivoScene(this->Scene);
}

// Each row starts with "View1" selected. The last column is the view expected afterwards, so
// "View1" there means that the selection did not move.
void qOrvexCamerasModuleTest::editedNode_data()
{
  QTest::addColumn<QString>("node");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QString>("view");
  QTest::newRow("a view is selected") << "View2" << true << "View2";
  QTest::newRow("a camera selects its view") << "B" << true << "View2";
  QTest::newRow("a camera of no view changes nothing") << "Stray" << false << "View1";
  QTest::newRow("another node changes nothing") << "Model" << false << "View1";
  QTest::newRow("no node changes nothing") << QString() << false << "View1";
}

void qOrvexCamerasModuleTest::editedNode()
{
  QFETCH(QString, node);
  QFETCH(bool, accepted);
  QFETCH(QString, view);
  vtkNew<vtkKivoModelNode> model;
  model->SetName("Model");
  this->Scene->AddNode(model);
  this->selector("ViewNodeSelector")->setCurrentNode(this->node("View1"));
  const QString layoutName = QString(this->camera("Stray")->GetLayoutName());
  vtkKivoNode* edited = node.isEmpty() ? nullptr : this->node(node.toUtf8().constData());
  // A row that names a node must have found one; a misspelt name would otherwise pass null and
  // test a different case.
  QCOMPARE(node.isEmpty(), !edited);
  // For "B" the layout name "2" leads to "View2". For "Stray" the name "nowhere" leads to no view,
  // so the panel refuses it.
  QCOMPARE(this->panel()->setEditedNode(edited), accepted);
  QCOMPARE(this->currentView(), view);
  // A refused camera must not pick up the selected view's "1" on the way.
  QCOMPARE(QString(this->camera("Stray")->GetLayoutName()), layoutName);
}

void qOrvexCamerasModuleTest::layoutNameChangeResynchronises()
{
  this->selector("ViewNodeSelector")->setCurrentNode(this->node("View1"));
  QCOMPARE(this->currentCamera(), QString("A"));
  // A camera that joins view 1 from elsewhere does not replace the first one.
  this->camera("Stray")->SetLayoutName("1");
  QCOMPARE(this->currentCamera(), QString("A"));
  // Camera A leaves view 1: the selector follows to the camera that now drives it, without the
  // user choosing anything.
  this->camera("A")->SetLayoutName("2");
  QCOMPARE(this->currentCamera(), QString("Stray"));
  // And when view 1 is left without camera the selector empties.
  this->camera("Stray")->SetLayoutName("nowhere");
  // The logic finds no camera for "1", so the selector is set to null. The panel ignores a null
  // choice, so "Stray" keeps "nowhere" instead of being pulled back to view 1.
  QCOMPARE(this->currentCamera(), QString());
  QCOMPARE(this->currentView(), QString("View1"));
}

int main(int argc, char* argv[])
{
  // Set before the application is constructed, so that it already holds while the application
  // starts.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexApplication app(argc, argv);
  // Declared after the application and so destroyed before it, which drops the test's reference to
  // its scene while the application still exists.
  qOrvexCamerasModuleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexCamerasModuleTest.moc"
