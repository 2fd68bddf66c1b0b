/*
 * Checks how qOrvexAbstractCoreModule creates its logic and representations on demand, hands them
 * the application logic and the scene, and releases them. The slots build their modules on the
 * stack, so destructors run before the next slot starts. They share the static counter
 * qOrvexTestRepresentation::Alive, compared with exact values, so a representation leaked in one
 * slot can fail a later one. The application object made in main must exist before the slots run,
 * as the documentation slot asks it for a URL.
 */
#include "qOrvexAbstractCoreModule.h"
#include "qOrvexAbstractModuleRepresentation.h"
#include "qOrvexCoreApplication.h"
#include "qOrvexTestModules.h"

#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexModuleLogic.h"

#include <vtkNew.h>
#include <vtkWeakPointer.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class qOrvexAbstractCoreModuleTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test calls the private slots in the order of their declaration.
  void defaults();
  void disabledRepresentationsHideTheModule();
  void logicIsCreatedOnceAndGetsTheApplicationLogic();
  void logicGetsTheModuleShareDirectory();
  void moduleWithoutLogicStillSetsUp();
  void sceneReachesLogicAndMainRepresentation();
  void representations();
  void representationDeletedFromOutside();
  void representationWithoutModule();
  void representationOutlivingItsModule();
  void defaultDocumentationLink();
};

void qOrvexAbstractCoreModuleTest::defaults()
{
  qOrvexTestModule module;
  // A module that was given no name answers "NA"; the debug message expected in representations()
  // shows the same text.
  QCOMPARE(module.name(), QString("NA"));
  QVERIFY(module.path().isEmpty());
  QVERIFY(!module.isInstalled());
  QVERIFY(module.isBuiltIn());
  QCOMPARE(module.index(), -1);
  QVERIFY(!module.isHidden());
  QVERIFY(module.isWidgetRepresentationCreationEnabled());
  QVERIFY(module.categories().isEmpty());
  QVERIFY(module.contributors().isEmpty());
  QVERIFY(module.helpText().isEmpty());
  QVERIFY(module.acknowledgementText().isEmpty());
  QVERIFY(module.dependencies().isEmpty());
  QVERIFY(module.associatedNodeTypes().isEmpty());
  // The Qt properties read the same values.
  QCOMPARE(module.property("name").toString(), QString("NA"));
  QCOMPARE(module.property("title").toString(), QString("Test module"));
  QCOMPARE(module.property("isBuiltIn").toBool(), true);
  QVERIFY(module.property("orvexWikiUrl").toString().endsWith("/w/index.php"));
  QVERIFY(module.property("orvexWikiUrl").toString().startsWith("https://"));
}

void qOrvexAbstractCoreModuleTest::disabledRepresentationsHideTheModule()
{
  qOrvexTestModule module;
  // Goes through the Qt property system instead of the setter, so a renamed property would leave
  // the module visible and fail the next check.
  module.setProperty("widgetRepresentationCreationEnabled", false);
  QVERIFY(module.isHidden());
  QVERIFY(!module.widgetRepresentation());
  QVERIFY(!module.createNewWidgetRepresentation());
  // Proves that neither call built a representation and threw it away.
  QCOMPARE(qOrvexTestRepresentation::Alive, 0);

  module.setWidgetRepresentationCreationEnabled(true);
  QVERIFY(!module.isHidden());
  QVERIFY(module.widgetRepresentation());
}

void qOrvexAbstractCoreModuleTest::logicIsCreatedOnceAndGetsTheApplicationLogic()
{
  vtkNew<vtkOrvexApplicationLogic> appLogic;
  qOrvexTestModule module;
  vtkKivoAbstractLogic* logic = module.logic();
  QVERIFY(logic);
  QCOMPARE(module.logic(), logic);
  QCOMPARE(module.CreateLogicCount, 1);
  QVERIFY(!logic->GetKivoApplicationLogic());
  // The module holds the only reference of the new logic.
  QCOMPARE(logic->GetReferenceCount(), 1);

  // The logic already exists here, so initialize() has to reuse it and pass it the application
  // logic before setup() runs; the creation count stays 1.
  module.initialize(appLogic);
  QCOMPARE(module.CreateLogicCount, 1);
  QCOMPARE(module.SetupCount, 1);
  QVERIFY(module.LogicHadAppLogicAtSetup);
  QCOMPARE(logic->GetKivoApplicationLogic(), appLogic.GetPointer());
  QCOMPARE(module.appLogic(), appLogic.GetPointer());

  // Logics registered with the application logic are found by module name.
  appLogic->SetModuleLogic("Other", logic);
  QCOMPARE(module.moduleLogic("Other"), logic);
  // This module is not initialized and so has no application logic to search; the lookup gives
  // null.
  qOrvexTestModule withoutAppLogic;
  QVERIFY(!withoutAppLogic.moduleLogic("Other"));
  // Clears the entry while the logic is still alive: module is declared after appLogic and is
  // therefore destroyed first, along with its logic.
  appLogic->SetModuleLogic("Other", nullptr);
}

void qOrvexAbstractCoreModuleTest::logicGetsTheModuleShareDirectory()
{
  qOrvexTestModule module;
  module.setName("Volumes");
  // Name and path are set before the first logic() call, which creates the logic. The expected
  // directory swaps "lib" for "share", drops the library's file name and appends the module name
  // "Volumes".
  module.setPath("/opt/app/lib/Halvane-5.5/qt-loadable-modules/libqOrvexVolumesModule.so");
  auto* logic = vtkOrvexModuleLogic::SafeDownCast(module.logic());
  QVERIFY(logic);
  QCOMPARE(QString::fromStdString(logic->GetModuleShareDirectory()),
           QString("/opt/app/share/Halvane-5.5/qt-loadable-modules/Volumes"));
}

void qOrvexAbstractCoreModuleTest::moduleWithoutLogicStillSetsUp()
{
  vtkNew<vtkOrvexApplicationLogic> appLogic;
  qOrvexTestModuleDescription description;
  description.HasLogic = false;
  qOrvexTestModule module(description);
  // Has to cope with a null logic and still reach setup().
  module.initialize(appLogic);
  QVERIFY(!module.logic());
  QCOMPARE(module.SetupCount, 1);
}

void qOrvexAbstractCoreModuleTest::sceneReachesLogicAndMainRepresentation()
{
  vtkNew<vtkKivoScene> scene;
  qOrvexTestModule module;
  // Both representations are made before the scene is set, so this slot covers the hand-over to
  // existing ones; representations() covers the opposite order.
  auto* main = static_cast<qOrvexTestRepresentation*>(module.widgetRepresentation());
  auto* other = static_cast<qOrvexTestRepresentation*>(module.createNewWidgetRepresentation());
  QVERIFY(main && other);

  module.setKivoScene(scene);
  // Setting the same scene again must not count as a change: SceneChanges stays 1 below.
  module.setKivoScene(scene);
  QCOMPARE(module.kivoScene(), scene.GetPointer());
  QCOMPARE(module.logic()->GetKivoScene(), scene.GetPointer());
  QCOMPARE(main->SceneChanges, 1);
  QCOMPARE(main->kivoScene(), scene.GetPointer());
  // The module passes its scene to the main representation only; additional ones are not told.
  QCOMPARE(other->SceneChanges, 0);

  // A logic created after the scene was set starts with it.
  qOrvexTestModule late;
  late.setKivoScene(scene);
  QCOMPARE(late.logic()->GetKivoScene(), scene.GetPointer());

  module.setKivoScene(nullptr);
  QVERIFY(!module.logic()->GetKivoScene());
  QVERIFY(!main->kivoScene());
}

void qOrvexAbstractCoreModuleTest::representations()
{
  vtkNew<vtkKivoScene> scene;
  {
    // The inner block destroys the module, so that Alive can be checked afterwards.
    qOrvexTestModule module;
    module.setName("Volumes");
    module.setKivoScene(scene);
    auto* main = static_cast<qOrvexTestRepresentation*>(module.widgetRepresentation());
    QVERIFY(main);
    QCOMPARE(module.widgetRepresentation(), main);
    QCOMPARE(main->SetupCount, 1);
    // Setup runs before the scene is handed over, so a representation's setup code cannot rely on
    // having one.
    QVERIFY(!main->HadSceneAtSetup);
    QCOMPARE(main->kivoScene(), scene.GetPointer());
    QCOMPARE(main->module(), &module);
    QCOMPARE(main->moduleName(), QString("Volumes"));
    QCOMPARE(main->logic(), module.logic());

    auto* second = module.createNewWidgetRepresentation();
    auto* third = module.createNewWidgetRepresentation();
    QVERIFY(second && third && second != third && second != main);
    QCOMPARE(module.widgetRepresentation(), main);
    // One main representation plus the two additional ones.
    QCOMPARE(qOrvexTestRepresentation::Alive, 3);
  }
  // The module deletes every representation it made.
  QCOMPARE(qOrvexTestRepresentation::Alive, 0);

  qOrvexTestModuleDescription description;
  description.HasRepresentation = false;
  qOrvexTestModule withoutPanel(description);
  // Must be registered before the call that prints it. The text has to match exactly, including
  // the double space, and the test fails if the message does not come.
  QTest::ignoreMessage(QtDebugMsg, "Warning, the module  \"NA\" has no widget representation");
  QVERIFY(!withoutPanel.widgetRepresentation());
}

void qOrvexAbstractCoreModuleTest::representationDeletedFromOutside()
{
  qOrvexTestModule module;
  qOrvexAbstractModuleRepresentation* main = module.widgetRepresentation();
  qOrvexAbstractModuleRepresentation* other = module.createNewWidgetRepresentation();
  // The module has to forget both deleted representations; otherwise the next
  // widgetRepresentation() would return a dangling pointer and the module's destructor would
  // delete them again.
  delete main;
  delete other;
  QCOMPARE(qOrvexTestRepresentation::Alive, 0);
  qOrvexAbstractModuleRepresentation* replacement = module.widgetRepresentation();
  QVERIFY(replacement);
  QCOMPARE(module.widgetRepresentation(), replacement);
  QCOMPARE(qOrvexTestRepresentation::Alive, 1);
}

void qOrvexAbstractCoreModuleTest::representationWithoutModule()
{
  qOrvexTestRepresentation representation;
  QVERIFY(!representation.module());
  QVERIFY(representation.moduleName().isEmpty());
  QVERIFY(!representation.logic());
  QCOMPARE(representation.nodeEditable(nullptr), 0.5);
  // The expected text contains the method's full signature, so a change to the parameters of
  // setEditedNode must be repeated here.
  QTest::ignoreMessage(QtWarningMsg,
                       "virtual bool qOrvexAbstractModuleRepresentation::setEditedNode(vtkKivoNode "
                       "*, QString, QString)  failed: method is not implemented in  \"\"");
  QVERIFY(!representation.setEditedNode(nullptr));

  representation.setModule(nullptr);
  // Setup runs even when the module given is null.
  QCOMPARE(representation.SetupCount, 1);
  QVERIFY(!representation.module());
  QVERIFY(!representation.logic());
}

void qOrvexAbstractCoreModuleTest::representationOutlivingItsModule()
{
  // Declared outside the block to outlive the module. It lives on the stack, so the module must
  // not delete it.
  qOrvexTestRepresentation representation;
  // A weak pointer adds no reference and turns null when the object is deleted, which shows below
  // that the module released the last one.
  vtkWeakPointer<vtkKivoAbstractLogic> logic;
  {
    qOrvexTestModule module;
    representation.setModule(&module);
    logic = module.logic();
    QCOMPARE(representation.logic(), logic.GetPointer());
  }
  // The module and its logic are gone; the representation answers as one without module.
  QVERIFY(!logic);
  QVERIFY(!representation.logic());
  QVERIFY(!representation.module());
  QVERIFY(representation.moduleName().isEmpty());
}

void qOrvexAbstractCoreModuleTest::defaultDocumentationLink()
{
  qOrvexTestModule module;
  module.setName("Volumes");
  const QString url = qOrvexCoreApplication::application()->moduleDocumentationUrl("Volumes");
  // The comparison is case-sensitive, so the URL must hold the module name "Volumes" in lower
  // case.
  QVERIFY(url.contains("volumes"));
  QCOMPARE(module.defaultDocumentationLink(),
           QString("<p>For more information see the <a href=\"%1\">online documentation</a>.</p>")
             .arg(url));
  QCOMPARE(module.property("defaultDocumentationLink").toString(),
           module.defaultDocumentationLink());
}

int main(int argc, char* argv[])
{
  // Declared first so that it is destroyed last: the folder is removed only after the application
  // object is gone.
  QTemporaryDir home;
  // Set before the application object is constructed, so the variable is already in place for its
  // start-up.
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication app(argc, argv);
  qOrvexAbstractCoreModuleTest test;
  // The number of failed tests becomes the exit code, 0 when all pass.
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexAbstractCoreModuleTest.moc"
