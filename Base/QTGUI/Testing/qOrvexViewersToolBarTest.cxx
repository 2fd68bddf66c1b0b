// The viewers tool bar over a real scene with crosshair nodes and a real application logic.

#include "qOrvexViewersToolBar.h"

#include "vtkKivoCrosshairNode.h"
#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <vtkNew.h>

namespace
{
/// The crosshair and slice intersections buttons (the tool bar's extension button has no
/// default action).
QList<QToolButton*> viewerButtons(QToolBar* toolBar)
{
  QList<QToolButton*> buttons;
  // The position in this list is how the tests tell the buttons apart: 0 is the crosshair button,
  // 1 the slice intersections button.
  for (QToolButton* button : toolBar->findChildren<QToolButton*>())
  {
    if (button->defaultAction())
    {
      buttons << button;
    }
  }
  return buttons;
}

// Names the crosshair property a data row checks; it travels as an int in the test table and is
// read back through ViewersFixture::field().
enum CrosshairField
{
  JumpSlices,
  Mode,
  Thickness
};

/// A scene with a crosshair node tagged "default" and one without tag, and a logic on it.
class ViewersFixture
{
public:
  // The tagged node is added last, so in this scene it is both the default node and the last one
  // listed. Both nodes start in basic mode, which is why the crosshair toggle starts checked.
  ViewersFixture()
  {
    this->Other->SetCrosshairMode(vtkKivoCrosshairNode::ShowBasic);
    this->Scene->AddNode(this->Other);
    this->Default->SetSingletonTag("default");
    this->Default->SetCrosshairMode(vtkKivoCrosshairNode::ShowBasic);
    this->Scene->AddNode(this->Default);
    this->Logic->SetKivoScene(this->Scene);
    this->ToolBar.setApplicationLogic(this->Logic);
    this->ToolBar.setKivoScene(this->Scene);
  }

  QToolButton* button(int index) const
  {
    // The cast is needed only because viewerButtons() takes a non-const pointer; nothing is
    // changed through it.
    return viewerButtons(const_cast<qOrvexViewersToolBar*>(&this->ToolBar)).at(index);
  }
  QAction* crosshairToggle() const { return this->button(0)->defaultAction(); }
  QAction* visibility() const { return this->button(1)->defaultAction(); }
  /// The entry of that text in the crosshair or slice intersections menu or its sub-menu.
  QAction* entry(const QString& text) const
  {
    // The crosshair menu is searched first and the first match wins, so a text used in both menus
    // would give the crosshair entry.
    for (int index : { 0, 1 })
    {
      for (QAction* action : this->button(index)->menu()->actions())
      {
        if (action->text() == text)
        {
          return action;
        }
        // An action without a sub-menu yields an empty list here, so the loop is skipped; only one
        // level of sub-menus is searched.
        for (QAction* inner : action->menu() ? action->menu()->actions() : QList<QAction*>())
        {
          if (inner->text() == text)
          {
            return inner;
          }
        }
      }
    }
    // Null means that no entry has this text, as after a label was changed in the tool bar; most
    // callers use the result directly.
    return nullptr;
  }
  void openSliceIntersectionsMenu() const
  {
    // Emits the signal by name without opening a popup, so the tool bar refreshes its entries and
    // the test does not have to deal with a visible menu.
    QMetaObject::invokeMethod(this->button(1)->menu(), "aboutToShow");
  }
  static int field(vtkKivoCrosshairNode* node, int which)
  {
    // Any value other than JumpSlices and Mode reads the thickness.
    return which == JumpSlices ? node->GetCrosshairBehavior()
           : which == Mode     ? node->GetCrosshairMode()
                               : node->GetCrosshairThickness();
  }

  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoCrosshairNode> Other;
  vtkNew<vtkKivoCrosshairNode> Default;
  vtkNew<vtkOrvexApplicationLogic> Logic;
  // Declared last so that it is destroyed first, while the scene, nodes and logic it was given
  // still exist.
  qOrvexViewersToolBar ToolBar{ "Viewers" };
};
} // namespace

class qOrvexViewersToolBarTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test runs a slot ending in _data before the test of the same name, then calls that test
  // once for each row.
  void crosshairEntryWritesEveryNode_data();
  void crosshairEntryWritesEveryNode();
  void toggleWritesNoneAndTheLastMode();
  void noCrosshairKeepsTheLastMode();
  void modeWithoutEntryBecomesTheLastMode();
  void refreshPrefersTheDefaultNode();
  void sliceIntersectionEntriesWriteTheLogic_data();
  void sliceIntersectionEntriesWriteTheLogic();
  void sliceIntersectionEntriesFollowTheLogic_data();
  void sliceIntersectionEntriesFollowTheLogic();
  void closeAndImportDisableAndEnable();
  void withoutLogicEachSetterWarns_data();
  void withoutLogicEachSetterWarns();
  void beforeTheFirstSceneNothingFails();
};

void qOrvexViewersToolBarTest::crosshairEntryWritesEveryNode_data()
{
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("field");
  QTest::addColumn<int>("value");
  QTest::newRow("no jump slices") << "No jump slices" << int(JumpSlices) << 0;
  QTest::newRow("offset jump") << "Jump slices - offset" << int(JumpSlices) << 1;
  QTest::newRow("centred jump") << "Jump slices - centered" << int(JumpSlices) << 2;
  // The mode rows use values other than the basic mode the fixture starts with, so an entry that
  // wrote nothing would be noticed.
  QTest::newRow("basic + intersection") << "Basic + intersection" << int(Mode) << 2;
  QTest::newRow("small basic") << "Small basic crosshair" << int(Mode) << 5;
  QTest::newRow("small basic + intersection") << "Small basic + intersection" << int(Mode) << 6;
  QTest::newRow("medium") << "Medium crosshair" << int(Thickness) << 2;
  QTest::newRow("thick") << "Thick crosshair" << int(Thickness) << 3;
}

void qOrvexViewersToolBarTest::crosshairEntryWritesEveryNode()
{
  QFETCH(QString, text);
  QFETCH(int, field);
  QFETCH(int, value);
  ViewersFixture f;
  QAction* entry = f.entry(text);
  QVERIFY(entry);
  entry->trigger();
  QCOMPARE(ViewersFixture::field(f.Default, field), value);
  // The untagged node must change as well: an entry writes to every crosshair node of the scene,
  // not only to the one the tool bar shows.
  QCOMPARE(ViewersFixture::field(f.Other, field), value);
  QVERIFY(entry->isChecked());
}

void qOrvexViewersToolBarTest::toggleWritesNoneAndTheLastMode()
{
  ViewersFixture f;
  QVERIFY(f.crosshairToggle()->isChecked());
  // Makes 5 the mode to remember. The toggle then takes both nodes from 5 to 0 and back to 5, not
  // to the basic mode they began with.
  f.entry("Small basic crosshair")->trigger();
  QCOMPARE(f.Other->GetCrosshairMode(), 5);

  f.crosshairToggle()->trigger();
  QCOMPARE(f.Default->GetCrosshairMode(), 0);
  QCOMPARE(f.Other->GetCrosshairMode(), 0);
  QVERIFY(f.entry("No crosshair")->isChecked());

  f.crosshairToggle()->trigger();
  QCOMPARE(f.Default->GetCrosshairMode(), 5);
  QCOMPARE(f.Other->GetCrosshairMode(), 5);
  QVERIFY(f.entry("Small basic crosshair")->isChecked());
}

void qOrvexViewersToolBarTest::noCrosshairKeepsTheLastMode()
{
  ViewersFixture f;
  f.entry("Basic + intersection")->trigger();
  // Choosing "No crosshair" writes 0 but must not replace the remembered mode: the nodes go 2, 0,
  // and the toggle brings back 2.
  f.entry("No crosshair")->trigger();
  QCOMPARE(f.Default->GetCrosshairMode(), 0);
  QVERIFY(!f.crosshairToggle()->isChecked());
  f.crosshairToggle()->trigger();
  QCOMPARE(f.Default->GetCrosshairMode(), 2);
}

void qOrvexViewersToolBarTest::modeWithoutEntryBecomesTheLastMode()
{
  ViewersFixture f;
  // Switches the crosshair off first, so that the later change of mode has to check the toggle
  // again by itself.
  f.crosshairToggle()->trigger();
  QVERIFY(!f.crosshairToggle()->isChecked());
  QVERIFY(f.entry("No crosshair")->isChecked());

  // The observed node (the last listed) changes to a mode the menu has no entry for.
  f.Default->SetCrosshairMode(vtkKivoCrosshairNode::ShowHashmarks);
  // With no entry for the new mode, the menu keeps its former check mark although the crosshair is
  // now on; only the toggle shows that.
  QVERIFY(f.entry("No crosshair")->isChecked());
  QVERIFY(f.crosshairToggle()->isChecked());
  // Checking the toggle wrote that same mode to every node.
  QCOMPARE(f.Other->GetCrosshairMode(), 3);

  // Mode 3 is now the remembered one even though no entry stands for it: off writes 0, on writes 3
  // to both nodes.
  f.crosshairToggle()->trigger();
  QCOMPARE(f.Default->GetCrosshairMode(), 0);
  f.crosshairToggle()->trigger();
  QCOMPARE(f.Default->GetCrosshairMode(), 3);
  QCOMPARE(f.Other->GetCrosshairMode(), 3);
}

void qOrvexViewersToolBarTest::refreshPrefersTheDefaultNode()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoCrosshairNode> tagged;
  tagged->SetSingletonTag("default");
  tagged->SetCrosshairThickness(vtkKivoCrosshairNode::Thick);
  // The tagged node goes in first, unlike in the fixture, so that the default node and the last
  // listed one differ: Thick on the first, Medium on the second.
  scene->AddNode(tagged);
  vtkNew<vtkKivoCrosshairNode> last;
  last->SetCrosshairThickness(vtkKivoCrosshairNode::Medium);
  scene->AddNode(last);
  ViewersFixture f;
  f.ToolBar.setKivoScene(scene);
  // "Medium crosshair" would be checked here if the tool bar simply took the last node.
  QVERIFY(f.entry("Thick crosshair")->isChecked());

  // Without a tagged node the last listed one is shown.
  scene->RemoveNode(tagged);
  // Setting the scene it already has does nothing, so the tool bar must be given null in between
  // to read the nodes again; without a scene it is disabled.
  f.ToolBar.setKivoScene(nullptr);
  QVERIFY(!f.ToolBar.isEnabled());
  f.ToolBar.setKivoScene(scene);
  QVERIFY(f.ToolBar.isEnabled());
  QVERIFY(f.entry("Medium crosshair")->isChecked());
}

void qOrvexViewersToolBarTest::sliceIntersectionEntriesWriteTheLogic_data()
{
  QTest::addColumn<QString>("text");
  // The number is the index by which the logic keeps each on/off setting, passed to
  // GetIntersectingSlicesEnabled().
  QTest::addColumn<int>("operation");
  QTest::newRow("visibility") << "Slice intersections" << 0;
  QTest::newRow("interaction") << "Interaction" << 1;
  QTest::newRow("translation handles") << "Translate" << 2;
  QTest::newRow("rotation handles") << "Rotate" << 3;
}

void qOrvexViewersToolBarTest::sliceIntersectionEntriesWriteTheLogic()
{
  QFETCH(QString, text);
  QFETCH(int, operation);
  ViewersFixture f;
  // Visibility is the default action of the button itself, so it is not looked up among the menu
  // entries.
  QAction* entry = operation == 0 ? f.visibility() : f.entry(text);
  entry->trigger();
  // The logic starts with the setting off: the first trigger must turn it on and the second off
  // again, which leaves the entry unchecked for the next step.
  QVERIFY(f.Logic->GetIntersectingSlicesEnabled(operation));
  entry->trigger();
  QVERIFY(!f.Logic->GetIntersectingSlicesEnabled(operation));

  // Changes made elsewhere show when the menu opens.
  f.Logic->SetIntersectingSlicesEnabled(operation, true);
  f.openSliceIntersectionsMenu();
  QVERIFY(entry->isChecked());
}

void qOrvexViewersToolBarTest::sliceIntersectionEntriesFollowTheLogic_data()
{
  QTest::addColumn<bool>("visible");
  QTest::addColumn<bool>("interactive");
  QTest::newRow("hidden, no interaction") << false << false;
  QTest::newRow("shown, no interaction") << true << false;
  QTest::newRow("hidden, interaction") << false << true;
  QTest::newRow("shown, interaction") << true << true;
}

void qOrvexViewersToolBarTest::sliceIntersectionEntriesFollowTheLogic()
{
  QFETCH(bool, visible);
  QFETCH(bool, interactive);
  ViewersFixture f;
  QVERIFY(f.entry("Full lines")->isChecked());
  QVERIFY(f.entry("Fine lines")->isChecked());
  // The line style is chosen before the menu is opened. Opening it with interaction off disables
  // these entries, and a disabled QAction does not trigger.
  f.entry("Skip line crossings")->trigger();
  QCOMPARE(f.Logic->GetIntersectingSlicesIntersectionMode(), 0);
  f.entry("Thick lines")->trigger();
  QCOMPARE(f.Logic->GetIntersectingSlicesLineThicknessMode(), 2);

  f.Logic->SetIntersectingSlicesEnabled(0, visible);
  f.Logic->SetIntersectingSlicesEnabled(1, interactive);
  f.openSliceIntersectionsMenu();
  QCOMPARE(f.visibility()->isChecked(), visible);
  QCOMPARE(f.entry("Interaction")->isChecked(), interactive);
  for (const char* text :
       { "Full lines", "Skip line crossings", "Fine lines", "Medium lines", "Thick lines" })
  {
    // The line style entries depend on interaction alone, while "Interaction options" below
    // depends on visibility alone. In the row "hidden, interaction" the former are enabled and the
    // latter is not.
    QCOMPARE(f.entry(text)->isEnabled(), interactive);
  }
  QCOMPARE(f.entry("Interaction options")->isEnabled(), visible);
  // The line style is not read back: it stays the last choice made here.
  QVERIFY(f.entry("Skip line crossings")->isChecked());
  QVERIFY(f.entry("Thick lines")->isChecked());
}

void qOrvexViewersToolBarTest::closeAndImportDisableAndEnable()
{
  ViewersFixture f;
  // Only the state is started and ended; the scene keeps its nodes, so the test sees the effect of
  // the state changes alone.
  f.Scene->StartState(vtkKivoScene::CloseState);
  QVERIFY(!f.ToolBar.isEnabled());
  f.Scene->EndState(vtkKivoScene::CloseState);
  QVERIFY(f.ToolBar.isEnabled());

  // A close inside an import leaves the tool bar disabled until the import ends.
  f.Scene->StartState(vtkKivoScene::ImportState);
  f.Scene->StartState(vtkKivoScene::CloseState);
  QVERIFY(!f.ToolBar.isEnabled());
  f.Scene->EndState(vtkKivoScene::CloseState);
  // The end of the inner close must not enable the tool bar, because the import around it is still
  // running.
  QVERIFY(!f.ToolBar.isEnabled());
  // Setting the same scene again does nothing.
  f.ToolBar.setKivoScene(f.Scene);
  QVERIFY(!f.ToolBar.isEnabled());
  f.Scene->EndState(vtkKivoScene::ImportState);
  QVERIFY(f.ToolBar.isEnabled());
}

void qOrvexViewersToolBarTest::withoutLogicEachSetterWarns_data()
{
  QTest::addColumn<QString>("text");
  // Holds the part of the expected warning that differs between rows; the test puts the class name
  // and the reason around it.
  QTest::addColumn<QString>("function");
  QTest::newRow("visibility") << "Slice intersections"
                              << "setIntersectingSlicesVisibility(bool)";
  QTest::newRow("interaction") << "Interaction"
                               << "setIntersectingSlicesInteractive(bool)";
  QTest::newRow("translation") << "Translate"
                               << "setIntersectingSlicesTranslationEnabled(bool)";
  QTest::newRow("rotation") << "Rotate"
                            << "setIntersectingSlicesRotationEnabled(bool)";
  QTest::newRow("intersection mode") << "Skip line crossings"
                                     << "setIntersectingSlicesIntersectionMode(int)";
  QTest::newRow("line thickness") << "Medium lines"
                                  << "setIntersectingSlicesLineThicknessMode(int)";
}

void qOrvexViewersToolBarTest::withoutLogicEachSetterWarns()
{
  QFETCH(QString, text);
  QFETCH(QString, function);
  ViewersFixture f;
  // The fixture's logic stays alive after this, so the test can still check at the end that
  // nothing was written to it.
  f.ToolBar.setApplicationLogic(nullptr);
  QAction* entry = text == "Slice intersections" ? f.visibility() : f.entry(text);
  const QString message =
    "void qOrvexViewersToolBarPrivate::" + function + " failed: application logic is invalid";
  // Must come before the trigger. The text has to match the whole warning, and Qt Test fails the
  // test if the warning never arrives, so this line is itself the check that the setter warned.
  QTest::ignoreMessage(QtWarningMsg, message.toUtf8());
  entry->trigger();
  // Covers all four on/off settings, not just the one of the row: none may have been switched on
  // in the logic that was taken away.
  for (int operation = 0; operation < 4; ++operation)
  {
    QVERIFY(!f.Logic->GetIntersectingSlicesEnabled(operation));
  }
}

void qOrvexViewersToolBarTest::beforeTheFirstSceneNothingFails()
{
  // Made without the fixture, so that it has had neither a scene nor a logic when its actions are
  // triggered.
  qOrvexViewersToolBar toolBar;
  QVERIFY(toolBar.isEnabled());
  const QList<QToolButton*> buttons = viewerButtons(&toolBar);
  QCOMPARE(buttons.size(), 2);
  // These two texts confirm the button order that the fixture's button(0) and button(1) rely on.
  QCOMPARE(buttons.at(0)->defaultAction()->text(), QString("Crosshair"));
  QCOMPARE(buttons.at(1)->defaultAction()->text(), QString("Slice intersections"));
  for (QToolButton* button : buttons)
  {
    // There is nothing to compare here; the loop passes if no action or menu refresh crashes.
    // Warnings about the absent logic do not fail the test.
    button->defaultAction()->trigger();
    for (QAction* entry : button->menu()->actions())
    {
      entry->trigger();
    }
    QMetaObject::invokeMethod(button->menu(), "aboutToShow");
  }
  // No scene: enabled, nothing written; the crosshair goes on from "Basic crosshair".
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoCrosshairNode> node;
  scene->AddNode(node);
  toolBar.setKivoScene(scene);
  // setChecked() asks for a definite state whatever the triggers above left behind, where
  // trigger() would flip an unknown one.
  buttons.at(0)->defaultAction()->setChecked(false);
  QCOMPARE(node->GetCrosshairMode(), 0);
  buttons.at(0)->defaultAction()->setChecked(true);
  // Mode 1 is the basic crosshair: the entries triggered while there was no scene must not have
  // become the remembered mode.
  QCOMPARE(node->GetCrosshairMode(), 1);
}

// The widgets need a QApplication, which this macro creates; unlike the readers' test, no
// qOrvexCoreApplication is made.
QTEST_MAIN(qOrvexViewersToolBarTest)
#include "qOrvexViewersToolBarTest.moc"
