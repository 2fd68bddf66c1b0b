/*
 * Checks that a stack of volume display panels shows the panel matching the kind of volume it is
 * given and keeps the others without volume and scene. A test makes its nodes with volume(),
 * builds a shown stack with newStack(), hands a node to setKivoVolumeNode() and then inspects the
 * stack's direct child panels. Where the order of steps matters, a PanelEvents recorder is
 * attached after the first volume is set, so its lines describe the second hand-over alone. The
 * logics own the scene in use and have to outlive the stack, which is why the stack is dropped
 * first between tests and at the end.
 */
#include "qOrvexVolumeDisplayWidget.h"

#include "qOrvexLabelMapVolumeDisplayWidget.h"
#include "qOrvexScalarVolumeDisplayWidget.h"
#include "qOrvexVolumeDisplayTesting.h"

#include "qOrvexTestingApplications.h"

#include <vtkKivoDiffusionTensorVolumeNode.h>
#include <vtkKivoDiffusionWeightedVolumeNode.h>
#include <vtkKivoLabelMapVolumeNode.h>
#include <vtkKivoVectorVolumeNode.h>

#include <QEvent>
#include <QPointer>
#include <QScopedPointer>
#include <QTest>

namespace
{
/// What happens to the panels of a stack, one line each: "<panel class> shown", "<panel class>
/// hidden", "<panel class> got a scene" or "<panel class> lost its scene", the last two followed
/// by "holding a volume" or "empty" (a panel is enabled exactly while it holds a volume).
class PanelEvents : public QObject
{
public:
  // Watches the direct children present at this moment; a panel added to the stack later would go
  // unrecorded. Widgets nested inside a panel are left out, so their own show and hide events add
  // no lines.
  explicit PanelEvents(QWidget* stack)
  {
    for (qOrvexWidget* panel :
         stack->findChildren<qOrvexWidget*>(QString(), Qt::FindDirectChildrenOnly))
    {
      panel->installEventFilter(this);
      // The recorder is the context object of the connection, so Qt cuts it when the recorder goes
      // out of scope. The stack lives longer than the recorder and could otherwise call into a
      // destroyed object.
      QObject::connect(panel, &qOrvexWidget::kivoSceneChanged, this,
                       [this, panel](vtkKivoScene* scene)
                       {
                         // The enabled state is read while the signal is being handled. That is
                         // what reveals the order: "lost its scene, empty" means the volume was
                         // taken away first, "got a scene, empty" that it has yet to come.
                         this->Lines << QString("%1 %2, %3")
                                          .arg(panel->metaObject()->className())
                                          .arg(scene ? "got a scene" : "lost its scene")
                                          .arg(panel->isEnabled() ? "holding a volume" : "empty");
                       });
    }
  }

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
    {
      this->Lines << QString("%1 %2")
                       .arg(watched->metaObject()->className())
                       .arg(event->type() == QEvent::Show ? "shown" : "hidden");
    }
    // Returning false lets the event go on to the panel, so recording does not change how the
    // stack behaves.
    return false;
  }

  // Scene changes and visibility changes go into the same list in the order they happen, so a test
  // can compare the order between the two as well.
  QStringList Lines;
};
} // namespace

// QTest runs the private slots in order of declaration, takes the rows of a test from the slot
// with the same name plus "_data", and calls init() before each row. The class is declared in a
// source file, so its meta-object code comes from the .moc file included at the end.
class qOrvexVolumeDisplayWidgetTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void newStackShowsNothing();
  void eachKindGetsItsOwnPanel_data();
  void eachKindGetsItsOwnPanel();
  void labelMapThenScalarSwapsPanelsInOrder();
  void secondVolumeOfAKindKeepsThePanel();
  void noPanelEmptiesAndHidesTheShownOne_data();
  void noPanelEmptiesAndHidesTheShownOne();
  void volumeWithoutSceneLeavesThePanelWithoutScene();

private:
  /// A shown stack.
  qOrvexVolumeDisplayWidget* newStack();
  /// The panels of the stack that are visible.
  QList<qOrvexWidget*> visiblePanels() const;
  /// The node of that kind, added to the scene: "scalar" and "label map" read from files.
  vtkKivoVolumeNode* volume(const QString& kind);

  // Declared before Stack, so it is also destroyed after it.
  QScopedPointer<qOrvexVolumeDisplayTestingLogics> Logics;
  QScopedPointer<qOrvexVolumeDisplayWidget> Stack;
};

//-----------------------------------------------------------------------------
void qOrvexVolumeDisplayWidgetTest::initTestCase()
{
  this->Logics.reset(new qOrvexVolumeDisplayTestingLogics);
}

void qOrvexVolumeDisplayWidgetTest::init()
{
  // The stack goes first, so no panel is still attached to the scene while that is reset.
  this->Stack.reset();
  this->Logics->resetScene();
}

void qOrvexVolumeDisplayWidgetTest::cleanupTestCase()
{
  this->Stack.reset();
  this->Logics.reset();
}

qOrvexVolumeDisplayWidget* qOrvexVolumeDisplayWidgetTest::newStack()
{
  // Replaces an earlier stack. Stack keeps ownership, so the returned pointer is good until the
  // next newStack() or init().
  this->Stack.reset(new qOrvexVolumeDisplayWidget);
  this->Stack->resize(400, 600);
  // A child widget counts as visible only when its parents are visible too; without this call
  // visiblePanels() would be empty whatever the stack does.
  this->Stack->show();
  return this->Stack.data();
}

QList<qOrvexWidget*> qOrvexVolumeDisplayWidgetTest::visiblePanels() const
{
  QList<qOrvexWidget*> visible;
  for (qOrvexWidget* panel :
       this->Stack->findChildren<qOrvexWidget*>(QString(), Qt::FindDirectChildrenOnly))
  {
    if (panel->isVisible())
    {
      visible << panel;
    }
  }
  return visible;
}

vtkKivoVolumeNode* qOrvexVolumeDisplayWidgetTest::volume(const QString& kind)
{
  if (kind == "scalar" || kind == "label map")
  {
    return this->Logics->readVolume(kind == "scalar" ? "CT" : "seg", itk::IOComponentEnum::SHORT,
                                    { 0, 1, 2, 5 }, kind == "label map");
  }
  vtkSmartPointer<vtkKivoVolumeNode> node;
  if (kind == "diffusion tensor")
  {
    node = vtkSmartPointer<vtkKivoDiffusionTensorVolumeNode>::New();
  }
  else if (kind == "diffusion-weighted")
  {
    node = vtkSmartPointer<vtkKivoDiffusionWeightedVolumeNode>::New();
  }
  else
  {
    // Any other text ends up here, so a new kind needs a branch of its own above.
    node = vtkSmartPointer<vtkKivoVectorVolumeNode>::New();
  }
  node->SetName(kind.toUtf8().constData());
  this->Logics->Scene->AddNode(node);
  // The smart pointer lets go on return; from then on the scene's reference keeps the node alive.
  return node;
}

//-----------------------------------------------------------------------------
void qOrvexVolumeDisplayWidgetTest::newStackShowsNothing()
{
  this->newStack();
  const QList<qOrvexWidget*> panels =
    this->Stack->findChildren<qOrvexWidget*>(QString(), Qt::FindDirectChildrenOnly);
  // Without this check a stack with no panels would pass the rest of the test, as the loop would
  // have nothing to look at.
  QVERIFY(!panels.isEmpty());
  QVERIFY(this->visiblePanels().isEmpty());
  for (qOrvexWidget* panel : panels)
  {
    QVERIFY(!panel->kivoScene());
  }
}

void qOrvexVolumeDisplayWidgetTest::eachKindGetsItsOwnPanel_data()
{
  QTest::addColumn<QString>("kind");
  // Empty: no panel shown.
  QTest::addColumn<QString>("panel");
  QTest::newRow("scalar volume") << "scalar"
                                 << "qOrvexScalarVolumeDisplayWidget";
  // This kind and the two diffusion kinds are scalar volumes as well, so a stack that asked for a
  // scalar volume first would pick the scalar panel for them. These rows fail in that case.
  QTest::newRow("label map volume, a scalar volume too") << "label map"
                                                         << "qOrvexLabelMapVolumeDisplayWidget";
  QTest::newRow("diffusion tensor volume, a scalar volume too")
    << "diffusion tensor"
    << "qOrvexDiffusionTensorVolumeDisplayWidget";
  QTest::newRow("diffusion-weighted volume, a scalar volume too")
    << "diffusion-weighted"
    << "qOrvexDiffusionWeightedVolumeDisplayWidget";
  QTest::newRow("vector volume") << "vector"
                                 << "";
}

void qOrvexVolumeDisplayWidgetTest::eachKindGetsItsOwnPanel()
{
  QFETCH(QString, kind);
  QFETCH(QString, panel);
  vtkKivoVolumeNode* node = this->volume(kind);
  QVERIFY(node);
  this->newStack()->setKivoVolumeNode(node);

  const QList<qOrvexWidget*> visible = this->visiblePanels();
  // For the vector volume the expected count is 0, the loop below does not run, and every panel
  // goes through the check of the hidden ones instead.
  QCOMPARE(visible.size(), panel.isEmpty() ? 0 : 1);
  for (qOrvexWidget* shown : visible)
  {
    // Compares the exact class name, as a cast would accept a panel of a derived class too.
    QCOMPARE(QString(shown->metaObject()->className()), panel);
    QVERIFY2(shown->isEnabled(), "the shown panel holds the volume");
    QCOMPARE(shown->kivoScene(), this->Logics->Scene);
  }
  // The hidden panels hold nothing.
  for (qOrvexWidget* other :
       this->Stack->findChildren<qOrvexWidget*>(QString(), Qt::FindDirectChildrenOnly))
  {
    if (!visible.contains(other))
    {
      QVERIFY(!other->isEnabled());
      QVERIFY(!other->kivoScene());
    }
  }
}

void qOrvexVolumeDisplayWidgetTest::labelMapThenScalarSwapsPanelsInOrder()
{
  vtkKivoVolumeNode* labels = this->volume("label map");
  vtkKivoVolumeNode* scalars = this->volume("scalar");
  qOrvexVolumeDisplayWidget* stack = this->newStack();
  stack->setKivoVolumeNode(labels);

  // Attached after the label map is set, so that showing the first panel leaves no lines.
  PanelEvents events(stack);
  stack->setKivoVolumeNode(scalars);
  // The label map panel is emptied (volume, then scene) before the scalar panel is filled
  // (scene, then volume); then the one is hidden and the other shown.
  QCOMPARE(events.Lines, QStringList() << "qOrvexLabelMapVolumeDisplayWidget lost its scene, empty"
                                       << "qOrvexScalarVolumeDisplayWidget got a scene, empty"
                                       << "qOrvexLabelMapVolumeDisplayWidget hidden"
                                       << "qOrvexScalarVolumeDisplayWidget shown");
  QCOMPARE(this->visiblePanels().size(), 1);
  QVERIFY(this->visiblePanels()[0]->isEnabled());
}

void qOrvexVolumeDisplayWidgetTest::secondVolumeOfAKindKeepsThePanel()
{
  vtkKivoVolumeNode* first = this->volume("scalar");
  vtkKivoScalarVolumeNode* second =
    this->Logics->readVolume("MR", itk::IOComponentEnum::SHORT, { 3, 4, 5, 6 });
  qOrvexVolumeDisplayWidget* stack = this->newStack();
  stack->setKivoVolumeNode(first);
  auto* panel = stack->findChild<qOrvexScalarVolumeDisplayWidget*>();
  QVERIFY(panel);

  PanelEvents events(stack);
  stack->setKivoVolumeNode(second);
  // No lines means that the panel neither gave up its scene nor was hidden in between: within one
  // kind, only the volume is exchanged.
  QCOMPARE(events.Lines, QStringList());
  QCOMPARE(panel->volumeNode(), second);
  // The same volume again is handed over again, still without hiding or showing.
  stack->setKivoVolumeNode(second);
  QCOMPARE(events.Lines, QStringList());
  QVERIFY(panel->isVisible());
}

void qOrvexVolumeDisplayWidgetTest::noPanelEmptiesAndHidesTheShownOne_data()
{
  QTest::addColumn<QString>("kind");
  QTest::newRow("null") << "";
  QTest::newRow("vector volume") << "vector";
  QTest::newRow("a node that is no volume") << "colour table";
}

void qOrvexVolumeDisplayWidgetTest::noPanelEmptiesAndHidesTheShownOne()
{
  QFETCH(QString, kind);
  // Stays null for the row that matches neither branch below.
  vtkKivoNode* node = nullptr;
  if (kind == "vector")
  {
    node = this->volume(kind);
  }
  else if (kind == "colour table")
  {
    node =
      this->Logics->Scene->GetNodeByID(this->Logics->ColorLogic->GetDefaultVolumeColorNodeID());
    // If the colour table were not found, this row would silently repeat the null one.
    QVERIFY(node);
  }
  qOrvexVolumeDisplayWidget* stack = this->newStack();
  // Fills the scalar panel first, so that there is something to empty and hide.
  stack->setKivoVolumeNode(this->volume("scalar"));

  PanelEvents events(stack);
  stack->setKivoVolumeNode(node);
  // The word "empty" shows that the volume went before the scene, and hiding comes last. No other
  // panel has a line, so neither the vector volume nor the colour table was put into one.
  QCOMPARE(events.Lines, QStringList() << "qOrvexScalarVolumeDisplayWidget lost its scene, empty"
                                       << "qOrvexScalarVolumeDisplayWidget hidden");
  QVERIFY(this->visiblePanels().isEmpty());
}

void qOrvexVolumeDisplayWidgetTest::volumeWithoutSceneLeavesThePanelWithoutScene()
{
  vtkKivoVolumeNode* labels = this->volume("label map");
  qOrvexVolumeDisplayWidget* stack = this->newStack();
  stack->setKivoVolumeNode(labels);
  auto* panel = stack->findChild<qOrvexLabelMapVolumeDisplayWidget*>();
  // The scene has to be there at first, or its absence at the end would prove nothing.
  QVERIFY(panel && panel->kivoScene());

  // This node is not added to a scene. The panel is chosen by the kind of node and so stays
  // visible, but its scene follows the node's and becomes null, although the stack had a scene a
  // moment before.
  vtkNew<vtkKivoLabelMapVolumeNode> outside;
  stack->setKivoVolumeNode(outside);
  QVERIFY(panel->isVisible());
  QCOMPARE(panel->volumeNode(), outside.GetPointer());
  QVERIFY(!panel->kivoScene());
}

int main(int argc, char* argv[])
{
  return qOrvexTestingExecInGUIApplication<qOrvexVolumeDisplayWidgetTest>(argc, argv);
}

#include "qOrvexVolumeDisplayWidgetTest.moc"
