/*
 * Drives a small form that creates and deletes a scene and its nodes, by clicks, by typed class
 * names and by direct calls. Signal spies and lambdas record which scenes and nodes the widget
 * reports, and the tests compare these with the content of the scene and the enabled state of the
 * controls. The widget holds the scene, and generateScene has to come before any node operation
 * that is meant to have an effect. Controls are looked up by object name, so those names are part
 * of what is tested.
 */
#include "qKivoSceneFactoryWidget.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <vtkKivoModelNode.h>
#include <vtkKivoNode.h>
#include <vtkKivoScene.h>
#include <vtkSmartPointer.h>

// Lets the pointers be stored in a QVariant, which is how the signal spies keep the arguments that
// the tests read back with value().
Q_DECLARE_METATYPE(vtkKivoNode*)
Q_DECLARE_METATYPE(vtkKivoScene*)

namespace
{
// Searches the children at any depth by object name. The result is null for an unknown name, so a
// name passed here must match the one the form sets.
QPushButton* button(qKivoSceneFactoryWidget& widget, const char* name)
{
  return widget.findChild<QPushButton*>(name);
}

QLineEdit* lineEdit(qKivoSceneFactoryWidget& widget, const char* name)
{
  return widget.findChild<QLineEdit*>(name);
}

/// What a run of random operations picked: the classes of the added nodes
/// and the IDs of the removed ones.
QStringList runRandomOperations(qKivoSceneFactoryWidget& widget)
{
  QStringList picks;
  // The removed nodes are known only through this signal, so the connection has to exist before
  // the first deletion. The leading minus keeps these entries apart from the class names.
  QObject::connect(&widget, &qKivoSceneFactoryWidget::kivoNodeRemoved,
                   [&picks](vtkKivoNode* node) { picks << QString("-") + node->GetID(); });
  widget.generateScene();
  for (int i = 0; i < 12; ++i)
  {
    vtkKivoNode* node = widget.generateNode();
    // A failed creation still adds an entry, so it shows up as "none" and does not merely shorten
    // the list.
    picks << (node ? node->GetClassName() : "none");
  }
  // Twelve nodes were requested before, so five deletions leave enough nodes to pick from.
  for (int i = 0; i < 5; ++i)
  {
    widget.deleteNode();
  }
  return picks;
}
} // namespace

class qKivoSceneFactoryWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();

  void formStartsWithoutScene();
  void generatingTwiceGivesTwoDifferentScenes();
  void deletingTheSceneDisablesTheNodeControls();
  void destroyingTheWidgetDropsItsScene();
  void typedClassIsCreated_data();
  void typedClassIsCreated();
  void sameOperationsPickTheSameClassesAndNodes();
  void randomClassIsNeverASingletonOrSubjectHierarchy();
  void randomClassPickWithoutPickableClassGivesNothing();
  void typedDeletionRemovesALiveNodeOfThatClass();
  void typedDeletionWithoutSuchNodeSaysSo();
  void nodeOperationsWithoutSceneDoNothing();
};

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidgetTest::initTestCase()
{
  // The spies in these tests are made from SIGNAL() strings, which find the argument types by name
  // at run time, so the names given here must match the signal signatures.
  qRegisterMetaType<vtkKivoNode*>("vtkKivoNode*");
  qRegisterMetaType<vtkKivoScene*>("vtkKivoScene*");
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidgetTest::formStartsWithoutScene()
{
  qKivoSceneFactoryWidget widget;
  QCOMPARE(widget.objectName(), QString("SceneFactoryWidget"));
  QCOMPARE(widget.windowTitle(), QString("Scene Factory"));
  QCOMPARE(widget.size(), QSize(381, 148));
  QVERIFY(!widget.kivoScene());
  QCOMPARE(button(widget, "NewSceneButton")->text(), QString("New Scene"));
  QCOMPARE(button(widget, "DeleteSceneButton")->text(), QString("Delete Scene"));
  QCOMPARE(button(widget, "NewNodeButton")->text(), QString("New Node"));
  QCOMPARE(button(widget, "DeleteNodeButton")->text(), QString("Delete Node"));
  QVERIFY(button(widget, "NewSceneButton")->isEnabled());
  // The button for deleting a scene starts out enabled even without a scene. It is expected to be
  // disabled only after a scene has been deleted, as deletingTheSceneDisablesTheNodeControls
  // checks.
  QVERIFY(button(widget, "DeleteSceneButton")->isEnabled());
  QVERIFY(!button(widget, "NewNodeButton")->isEnabled());
  QVERIFY(!button(widget, "DeleteNodeButton")->isEnabled());
  QVERIFY(!lineEdit(widget, "NewNodeLineEdit")->isEnabled());
  QVERIFY(!lineEdit(widget, "DeleteNodeLineEdit")->isEnabled());
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidgetTest::generatingTwiceGivesTwoDifferentScenes()
{
  qKivoSceneFactoryWidget widget;
  QSignalSpy changed(&widget, SIGNAL(kivoSceneChanged(vtkKivoScene*)));
  QTest::mouseClick(button(widget, "NewSceneButton"), Qt::LeftButton);
  vtkKivoScene* first = widget.kivoScene();
  QTest::mouseClick(button(widget, "NewSceneButton"), Qt::LeftButton);
  // Replacing a scene is one change: two clicks give two signals, with no extra null signal
  // between them.
  QCOMPARE(changed.count(), 2);
  QCOMPARE(changed.at(0).at(0).value<vtkKivoScene*>(), first);
  QCOMPARE(changed.at(1).at(0).value<vtkKivoScene*>(), widget.kivoScene());
  // The first scene may be gone by now, so only its address is compared and it must not be
  // dereferenced. The addresses are sure to differ only if the new scene is created while the old
  // one still exists.
  QVERIFY(first != widget.kivoScene());
  QVERIFY(widget.kivoScene());
  // A count of one means that the widget holds the only reference, with none left over from the
  // creation.
  QCOMPARE(widget.kivoScene()->GetReferenceCount(), 1);
  QVERIFY(button(widget, "NewNodeButton")->isEnabled());
  QVERIFY(lineEdit(widget, "DeleteNodeLineEdit")->isEnabled());
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidgetTest::deletingTheSceneDisablesTheNodeControls()
{
  qKivoSceneFactoryWidget widget;
  QSignalSpy changed(&widget, SIGNAL(kivoSceneChanged(vtkKivoScene*)));
  widget.deleteScene();
  // Deleting without a scene changes nothing, so no signal is sent.
  QCOMPARE(changed.count(), 0);

  widget.generateScene();
  QTest::mouseClick(button(widget, "DeleteSceneButton"), Qt::LeftButton);
  // One signal comes from generateScene and one from the deletion; the second carries a null
  // scene.
  QCOMPARE(changed.count(), 2);
  QCOMPARE(changed.at(1).at(0).value<vtkKivoScene*>(), static_cast<vtkKivoScene*>(nullptr));
  QVERIFY(!widget.kivoScene());
  for (const char* name : { "DeleteSceneButton", "NewNodeButton", "DeleteNodeButton" })
  {
    QVERIFY2(!button(widget, name)->isEnabled(), name);
  }
  QVERIFY(!lineEdit(widget, "NewNodeLineEdit")->isEnabled());
  QVERIFY(button(widget, "NewSceneButton")->isEnabled());
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidgetTest::destroyingTheWidgetDropsItsScene()
{
  // Held by pointer so that the widget can be destroyed in the middle of the test.
  QScopedPointer<qKivoSceneFactoryWidget> widget(new qKivoSceneFactoryWidget);
  widget->generateScene();
  // This reference keeps the scene alive after the widget is gone, so that its count can still be
  // read.
  vtkSmartPointer<vtkKivoScene> scene = widget->kivoScene();
  // Created after generateScene, so the one signal counted below can only come from the
  // destruction.
  QSignalSpy changed(widget.data(), SIGNAL(kivoSceneChanged(vtkKivoScene*)));
  widget.reset();
  QCOMPARE(changed.count(), 1);
  QCOMPARE(changed.at(0).at(0).value<vtkKivoScene*>(), static_cast<vtkKivoScene*>(nullptr));
  // The one reference left is the test's own, so the widget has released its share.
  QCOMPARE(scene->GetReferenceCount(), 1);
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidgetTest::typedClassIsCreated_data()
{
  // The column names have to match the QFETCH names in typedClassIsCreated, which runs once for
  // each row below.
  QTest::addColumn<QString>("className");
  QTest::addColumn<bool>("created");

  QTest::newRow("registered class") << "vtkKivoModelNode" << true;
  QTest::newRow("class the scene cannot create") << "vtkKivoNoSuchNode" << false;
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidgetTest::typedClassIsCreated()
{
  QFETCH(QString, className);
  QFETCH(bool, created);
  qKivoSceneFactoryWidget widget;
  widget.generateScene();
  QSignalSpy added(&widget, SIGNAL(kivoNodeAdded(vtkKivoNode*)));
  // The class name goes through the line edit and the button, so the test covers the form's wiring
  // and not only generateNode.
  lineEdit(widget, "NewNodeLineEdit")->setText(className);
  QTest::mouseClick(button(widget, "NewNodeButton"), Qt::LeftButton);
  QCOMPARE(added.count(), created ? 1 : 0);
  // Counting in the scene as well as in the spy makes sure that a refused class leaves no node
  // behind without a signal.
  QCOMPARE(widget.kivoScene()->GetNumberOfNodesByClass(className.toUtf8().constData()),
           created ? 1 : 0);
  if (created)
  {
    vtkKivoNode* node = added.at(0).at(0).value<vtkKivoNode*>();
    QCOMPARE(QString(node->GetClassName()), className);
    QVERIFY(widget.kivoScene()->IsNodePresent(node));
  }
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidgetTest::sameOperationsPickTheSameClassesAndNodes()
{
  qKivoSceneFactoryWidget first;
  qKivoSceneFactoryWidget second;
  // The first run is complete before the second starts. Equal lists therefore require that each
  // widget begins its random picks from the same state, and does not carry on where the other one
  // stopped.
  const QStringList firstPicks = runRandomOperations(first);
  const QStringList secondPicks = runRandomOperations(second);
  // Twelve created classes and five removed IDs.
  QCOMPARE(firstPicks.size(), 17);
  QVERIFY(!firstPicks.contains("none"));
  QCOMPARE(secondPicks, firstPicks);
  // Not one class over and over.
  QVERIFY(QSet<QString>(firstPicks.begin(), firstPicks.begin() + 12).size() > 3);
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidgetTest::randomClassIsNeverASingletonOrSubjectHierarchy()
{
  qKivoSceneFactoryWidget widget;
  widget.generateScene();
  // The class is picked at random, so many draws are needed to give an excluded class a fair
  // chance to turn up.
  for (int i = 0; i < 100; ++i)
  {
    vtkKivoNode* node = widget.generateNode();
    QVERIFY(node);
    QVERIFY2(!node->GetSingletonTag(), node->GetClassName());
    QVERIFY2(!node->IsA("vtkKivoSubjectHierarchyNode"), node->GetClassName());
  }
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidgetTest::randomClassPickWithoutPickableClassGivesNothing()
{
  // Every registered class a singleton: drawing until a class qualifies used
  // to go on for ever.
  qKivoSceneFactoryWidget widget;
  widget.generateScene();
  vtkKivoScene* scene = widget.kivoScene();
  // This has to follow generateScene, because the tags are set on the class list of the scene
  // which that call creates.
  for (int i = 0; i < scene->GetNumberOfRegisteredNodeClasses(); ++i)
  {
    scene->GetNthRegisteredNodeClass(i)->SetSingletonTag("Only");
  }
  QSignalSpy added(&widget, SIGNAL(kivoNodeAdded(vtkKivoNode*)));
  // The expected message must be announced before the call that logs it, and the test fails if it
  // never arrives.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no node class to pick from"));
  QVERIFY(!widget.generateNode());
  QCOMPARE(added.count(), 0);
  QCOMPARE(scene->GetNumberOfNodes(), 0);
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidgetTest::typedDeletionRemovesALiveNodeOfThatClass()
{
  qKivoSceneFactoryWidget widget;
  widget.generateScene();
  vtkKivoScene* scene = widget.kivoScene();
  // Two nodes of the wanted class and one of another class: the deletion must take exactly one of
  // the two and leave the table node alone.
  widget.generateNode("vtkKivoModelNode");
  widget.generateNode("vtkKivoModelNode");
  widget.generateNode("vtkKivoTableNode");

  QStringList removed;
  // A lambda is used instead of a spy because the checks have to run while the signal is being
  // sent; afterwards the node may no longer exist.
  connect(&widget, &qKivoSceneFactoryWidget::kivoNodeRemoved,
          [&](vtkKivoNode* node)
          {
            // Out of the scene, yet still alive for the receivers.
            QVERIFY(!scene->IsNodePresent(node));
            removed << node->GetClassName();
          });
  lineEdit(widget, "DeleteNodeLineEdit")->setText("vtkKivoModelNode");
  QTest::ignoreMessage(QtDebugMsg, QRegularExpression("deleteNode\\(.*vtkKivoModelNode.*==.*"));
  QTest::mouseClick(button(widget, "DeleteNodeButton"), Qt::LeftButton);
  QCOMPARE(removed, QStringList() << "vtkKivoModelNode");
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoModelNode"), 1);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoTableNode"), 1);
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidgetTest::typedDeletionWithoutSuchNodeSaysSo()
{
  qKivoSceneFactoryWidget widget;
  widget.generateScene();
  widget.generateNode("vtkKivoTableNode");
  QSignalSpy removed(&widget, SIGNAL(kivoNodeRemoved(vtkKivoNode*)));
  // Given as a plain string, the text must match the whole message, unlike the pattern in the test
  // above.
  QTest::ignoreMessage(QtDebugMsg,
                       "qKivoSceneFactoryWidget::deleteNode( \"vtkKivoModelNode\" ) no node");
  widget.deleteNode("vtkKivoModelNode");
  QCOMPARE(removed.count(), 0);
  // The table node is still there: a deletion by class does not fall back to a node of another
  // class.
  QCOMPARE(widget.kivoScene()->GetNumberOfNodes(), 1);
}

//----------------------------------------------------------------------------
void qKivoSceneFactoryWidgetTest::nodeOperationsWithoutSceneDoNothing()
{
  qKivoSceneFactoryWidget widget;
  QSignalSpy added(&widget, SIGNAL(kivoNodeAdded(vtkKivoNode*)));
  QSignalSpy removed(&widget, SIGNAL(kivoNodeRemoved(vtkKivoNode*)));
  // Both forms, the random pick and the typed class, must cope with a missing scene by returning
  // null and sending no signal.
  QVERIFY(!widget.generateNode());
  QVERIFY(!widget.generateNode("vtkKivoModelNode"));
  widget.deleteNode();
  widget.deleteNode("vtkKivoModelNode");
  QCOMPARE(added.count(), 0);
  QCOMPARE(removed.count(), 0);
}

QTEST_MAIN(qKivoSceneFactoryWidgetTest)
#include "qKivoSceneFactoryWidgetTest.moc"
