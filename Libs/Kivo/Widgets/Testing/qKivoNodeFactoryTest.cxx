/*
 * Checks how a factory creates scene nodes: the names they get, the attributes they carry, the
 * signals sent on the way and the cases where no node results. Qt Test runs the private slots in
 * turn, and each builds its own factory, and its own scenes where it needs them, so the only state
 * they share is the metatype registration done at the start. Signals are observed either through
 * lambdas, which look at the node at the moment of emission, or through QSignalSpy, which counts
 * emissions and keeps their arguments for later.
 */
#include "qKivoNodeFactory.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <vtkKivoCameraNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSelectionNode.h>
#include <vtkKivoViewNode.h>
#include <vtkNew.h>

// Lets a QVariant carry the pointer; QSignalSpy stores signal arguments as variants and the tests
// read them back with value<vtkKivoNode*>().
Q_DECLARE_METATYPE(vtkKivoNode*)

class qKivoNodeFactoryTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test recognises this name and runs the slot once, before the first test.
  void initTestCase();

  // Qt Test pairs a test with its table through the _data suffix, so both slots must be renamed
  // together or QFETCH finds no data.
  void newNodesGetUniqueNames_data();
  void newNodesGetUniqueNames();
  void attributesAreStampedBeforeTheNodeIsInitialized();
  void stagesAreAnnouncedInOrder();
  void nodeAddedByAReceiverIsNotAddedTwice();
  void singletonMergedByTheSceneIsReturned();
  void nothingIsCreatedWithoutSceneOrKnownClass_data();
  void nothingIsCreatedWithoutSceneOrKnownClass();
  void deletedSceneGivesNoNode();
  void baseNameOfAnUnknownClassWarns();
  void staticFormAppliesAttributesAndNamesFromTheTag();
};

//----------------------------------------------------------------------------
void qKivoNodeFactoryTest::initTestCase()
{
  // QSignalSpy needs the argument type registered at run time to record it, so this has to happen
  // before a spy is built on a node signal.
  qRegisterMetaType<vtkKivoNode*>("vtkKivoNode*");
}

//----------------------------------------------------------------------------
void qKivoNodeFactoryTest::newNodesGetUniqueNames_data()
{
  QTest::addColumn<bool>("setBaseName");
  QTest::addColumn<QString>("baseName");
  QTest::addColumn<QString>("expected");

  QTest::newRow("base name taken by a node gets the next free suffix") << true << "View"
                                                                       << "View_1";
  QTest::newRow("free base name is used as it is") << true << "Layout"
                                                   << "Layout";
  // The baseName column is ignored in this row because setBaseName is false. The expected name
  // shows that the fallback is "View", which is already taken, hence "View_1".
  QTest::newRow("no base name falls back to the class tag") << false << ""
                                                            << "View_1";
  // Differs from the row above in that a base name is set, but empty; both must end in the same
  // name.
  QTest::newRow("empty base name falls back to the class tag") << true << ""
                                                               << "View_1";
}

//----------------------------------------------------------------------------
void qKivoNodeFactoryTest::newNodesGetUniqueNames()
{
  QFETCH(bool, setBaseName);
  QFETCH(QString, baseName);
  QFETCH(QString, expected);

  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoViewNode> existing;
  // Occupies "View", which is both the base name of the first row and the fallback of the last
  // two, so these must get a suffix while "Layout" stays free.
  existing->SetName("View");
  scene->AddNode(existing);

  qKivoNodeFactory factory;
  factory.setKivoScene(scene);
  if (setBaseName)
  {
    factory.setBaseName("vtkKivoViewNode", baseName);
  }
  vtkKivoNode* node = factory.createNode("vtkKivoViewNode");
  QVERIFY(node);
  QCOMPARE(QString::fromUtf8(node->GetName()), expected);
  QVERIFY(scene->IsNodePresent(node));
  // The factory has given up its own reference by now, so callers receive a borrowed pointer and
  // must not delete it.
  QCOMPARE(node->GetReferenceCount(), 1); // held by the scene alone
}

//----------------------------------------------------------------------------
void qKivoNodeFactoryTest::attributesAreStampedBeforeTheNodeIsInitialized()
{
  vtkNew<vtkKivoScene> scene;
  qKivoNodeFactory factory;
  factory.setKivoScene(scene);
  factory.addAttribute("Category", "Lung");
  factory.addAttribute("Removed", "yes");
  factory.addAttribute("Category", "Heart"); // replaces
  factory.removeAttribute("Removed");
  // Removing a key that was never set must leave the other attributes as they are.
  factory.removeAttribute("NeverSet");
  QCOMPARE(factory.attribute("Category"), QString("Heart"));
  // QString equality treats null and empty alike, so this cannot tell a missing attribute from an
  // empty one.
  QCOMPARE(factory.attribute("Removed"), QString());

  // Attributes are read inside the receivers, since looking at the returned node would not show
  // whether they were already there when each signal was sent.
  QStringList seen;
  auto record = [&seen](const QString& stage, vtkKivoNode* node)
  {
    const char* category = node->GetAttribute("Category");
    seen << stage + ":" + (category ? category : "-") + ":" +
              (node->GetAttribute("Removed") ? "removed present" : "removed absent");
  };
  connect(&factory, &qKivoNodeFactory::nodeInitialized, this,
          [&](vtkKivoNode* node) { record("initialized", node); });
  connect(&factory, &qKivoNodeFactory::nodeAdded, this,
          [&](vtkKivoNode* node) { record("added", node); });
  QVERIFY(factory.createNode("vtkKivoCameraNode"));
  // "Lung" was replaced by "Heart" and "Removed" was taken out before creation, so both stages
  // must report the same final set.
  QCOMPARE(seen, QStringList({ "initialized:Heart:removed absent", "added:Heart:removed absent" }));
}

//----------------------------------------------------------------------------
void qKivoNodeFactoryTest::stagesAreAnnouncedInOrder()
{
  vtkNew<vtkKivoScene> scene;
  qKivoNodeFactory factory;
  factory.setKivoScene(scene);
  QStringList stages;
  // At this stage the node has neither name nor scene, so a receiver cannot rely on either.
  connect(&factory, &qKivoNodeFactory::nodeInstantiated, this,
          [&](vtkKivoNode* node)
          {
            stages << QString("instantiated named:%1 in scene:%2")
                        .arg(node->GetName() ? "yes" : "no")
                        .arg(node->GetScene() ? "yes" : "no");
          });
  // The name is settled here but the node is still outside the scene, so a receiver can act on it
  // before it is added.
  connect(&factory, &qKivoNodeFactory::nodeInitialized, this,
          [&](vtkKivoNode* node)
          {
            stages << QString("initialized named:%1 in scene:%2")
                        .arg(node->GetName() ? "yes" : "no")
                        .arg(node->GetScene() ? "yes" : "no");
          });
  connect(&factory, &qKivoNodeFactory::nodeAdded, this,
          [&](vtkKivoNode* node) {
            stages << QString("added in scene:%1").arg(scene->IsNodePresent(node) ? "yes" : "no");
          });
  QVERIFY(factory.createNode("vtkKivoCameraNode"));
  QCOMPARE(stages, QStringList({ "instantiated named:no in scene:no",
                                 "initialized named:yes in scene:no", "added in scene:yes" }));
}

//----------------------------------------------------------------------------
void qKivoNodeFactoryTest::nodeAddedByAReceiverIsNotAddedTwice()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoScene> otherScene;
  qKivoNodeFactory factory;
  factory.setKivoScene(scene);
  // The receiver runs inside createNode(), so the node already belongs to another scene when the
  // factory comes to the adding step.
  connect(&factory, &qKivoNodeFactory::nodeInitialized, this,
          [&](vtkKivoNode* node) { otherScene->AddNode(node); });
  QSignalSpy added(&factory, &qKivoNodeFactory::nodeAdded);

  vtkKivoNode* node = factory.createNode("vtkKivoCameraNode");
  QVERIFY(node);
  QCOMPARE(added.count(), 1);
  QCOMPARE(added.at(0).at(0).value<vtkKivoNode*>(), node);
  QVERIFY(otherScene->IsNodePresent(node));
  // The factory's own scene stays empty, although nodeAdded was sent once and the node was
  // returned. Callers therefore cannot assume that the result is in the factory's scene.
  QCOMPARE(scene->GetNumberOfNodes(), 0);
}

//----------------------------------------------------------------------------
void qKivoNodeFactoryTest::singletonMergedByTheSceneIsReturned()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoSelectionNode> singleton;
  scene->AddNode(singleton);
  qKivoNodeFactory factory;
  factory.setKivoScene(scene);
  QSignalSpy added(&factory, &qKivoNodeFactory::nodeAdded);

  // The scene already holds this singleton, so the caller must get the existing node and not the
  // new instance made for the request.
  QCOMPARE(factory.createNode("vtkKivoSelectionNode"), singleton.GetPointer());
  QCOMPARE(added.count(), 1);
  // The signal must carry the surviving node too, otherwise receivers would be handed a different
  // pointer from the caller.
  QCOMPARE(added.at(0).at(0).value<vtkKivoNode*>(), singleton.GetPointer());
  QCOMPARE(scene->GetNumberOfNodes(), 1);
}

//----------------------------------------------------------------------------
void qKivoNodeFactoryTest::nothingIsCreatedWithoutSceneOrKnownClass_data()
{
  QTest::addColumn<bool>("withScene");
  QTest::addColumn<QString>("className");

  QTest::newRow("no scene") << false << "vtkKivoCameraNode";
  QTest::newRow("empty class name") << true << "";
  QTest::newRow("class the scene has not registered") << true << "vtkKivoNoSuchNode";
}

//----------------------------------------------------------------------------
void qKivoNodeFactoryTest::nothingIsCreatedWithoutSceneOrKnownClass()
{
  QFETCH(bool, withScene);
  QFETCH(QString, className);

  vtkNew<vtkKivoScene> scene;
  qKivoNodeFactory factory;
  // The scene exists in every row, even when the factory is not given it, so the node count below
  // can be checked in all cases.
  factory.setKivoScene(withScene ? scene.GetPointer() : nullptr);
  QSignalSpy instantiated(&factory, &qKivoNodeFactory::nodeInstantiated);
  QSignalSpy initialized(&factory, &qKivoNodeFactory::nodeInitialized);
  QSignalSpy added(&factory, &qKivoNodeFactory::nodeAdded);

  QCOMPARE(factory.createNode(className), static_cast<vtkKivoNode*>(nullptr));
  // Counts cannot be negative, so a sum of zero proves that none of the three signals was sent.
  QCOMPARE(instantiated.count() + initialized.count() + added.count(), 0);
  QCOMPARE(scene->GetNumberOfNodes(), 0);
}

//----------------------------------------------------------------------------
void qKivoNodeFactoryTest::deletedSceneGivesNoNode()
{
  qKivoNodeFactory factory;
  // Created with New() rather than vtkNew so that the test can drop its reference while the
  // factory still points at the scene.
  vtkKivoScene* scene = vtkKivoScene::New();
  factory.setKivoScene(scene);
  scene->Delete();
  // The factory does not keep the scene alive, and reports null once the scene is gone.
  QCOMPARE(factory.kivoScene(), static_cast<vtkKivoScene*>(nullptr));
  QSignalSpy instantiated(&factory, &qKivoNodeFactory::nodeInstantiated);
  // Must be set before the call. Qt Test fails the test if the expected warning never comes, so
  // this also checks that the warning is given.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("createNode.* failed: the scene was deleted"));
  QCOMPARE(factory.createNode("vtkKivoCameraNode"), static_cast<vtkKivoNode*>(nullptr));
  QCOMPARE(instantiated.count(), 0);

  // Given a scene again, it creates nodes in it.
  vtkNew<vtkKivoScene> next;
  factory.setKivoScene(next);
  QVERIFY(factory.createNode("vtkKivoCameraNode"));
  QCOMPARE(next->GetNumberOfNodes(), 1);
}

//----------------------------------------------------------------------------
void qKivoNodeFactoryTest::baseNameOfAnUnknownClassWarns()
{
  qKivoNodeFactory factory;
  factory.setBaseName("vtkKivoViewNode", "");
  QCOMPARE(factory.baseName("vtkKivoViewNode"), QString()); // stored, no warning

  // A stored empty base name and an unknown class both return an empty string; the warning is what
  // tells them apart.
  QTest::ignoreMessage(QtWarningMsg,
                       "qKivoNodeFactory::baseName failed: class name vtkKivoModelNode not found");
  QCOMPARE(factory.baseName("vtkKivoModelNode"), QString());
  // The two spaces are intended: the empty class name sits between them in the message.
  QTest::ignoreMessage(QtWarningMsg, "qKivoNodeFactory::baseName failed: class name  not found");
  QCOMPARE(factory.baseName(""), QString());
}

//----------------------------------------------------------------------------
void qKivoNodeFactoryTest::staticFormAppliesAttributesAndNamesFromTheTag()
{
  vtkNew<vtkKivoScene> scene;
  qKivoNodeFactory other;
  other.setKivoScene(scene);
  // Gives another factory on the same scene its own base name, to show that it does not carry over
  // to the static call.
  other.setBaseName("vtkKivoCameraNode", "Eye");
  QVERIFY(other.createNode("vtkKivoCameraNode"));

  vtkKivoNode* node = qKivoNodeFactory::createNode(
    scene, "vtkKivoCameraNode", { { "Category", "Views" }, { "Origin", "Test" } });
  QVERIFY(node);
  // The first camera was named "Eye", so "Camera" is still free and comes without a suffix.
  QCOMPARE(QString::fromUtf8(node->GetName()), QString("Camera"));
  QCOMPARE(QString::fromUtf8(node->GetAttribute("Category")), QString("Views"));
  QCOMPARE(QString::fromUtf8(node->GetAttribute("Origin")), QString("Test"));
  QVERIFY(scene->IsNodePresent(node));

  QCOMPARE(qKivoNodeFactory::createNode(nullptr, "vtkKivoCameraNode", {}),
           static_cast<vtkKivoNode*>(nullptr));
}

// Supplies main(). The moc file has to be included below because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_MAIN(qKivoNodeFactoryTest)
#include "qKivoNodeFactoryTest.moc"
