// The modules menu and the module selector tool bar over module managers of their own, whose
// testing factories make scripted modules of the categories, indexes and flags each case needs.

#include "qOrvexModulesMenu.h"

#include "qOrvexAbstractModule.h"
#include "qOrvexApplication.h"
#include "qOrvexModuleFinderDialog.h"
#include "qOrvexModuleSelectorToolBar.h"
#include "qOrvexTestingModalAnswers.h"
#include "qOrvexTestingModuleSystem.h"

#include "ctkSearchBox.h"

#include <QAbstractItemView>
#include <QMainWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace
{
/// The entries of \a menu: texts, "|" for separators.
QStringList entries(const QMenu* menu)
{
  QStringList texts;
  for (QAction* action : menu->actions())
  {
    // A sub-menu is listed by its title, just like a module's entry; subMenu() tells the two
    // apart.
    texts << (action->isSeparator() ? QString("|") : action->text());
  }
  return texts;
}

/// The sub-menu of \a menu titled \a title; null when there is none.
QMenu* subMenu(const QMenu* menu, const QString& title)
{
  for (QAction* action : menu->actions())
  {
    // The test for menu() matters, as a module's entry may bear the same text as a category.
    // Deeper levels are not searched, so callers nest the calls for a path such as Testing, then
    // Y.
    if (action->menu() && action->text() == title)
    {
      return action->menu();
    }
  }
  return nullptr;
}

/// The module names of the entries of the tool bar's menu titled \a title.
QStringList history(const QToolBar* toolBar, const QString& title)
{
  QStringList names;
  for (const QMenu* menu : toolBar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
  {
    if (menu->title() == title)
    {
      for (QAction* action : menu->actions())
      {
        // The module name is kept in the action's data; its text is what the user sees and may be
        // a title.
        names << action->data().toString();
      }
      return names;
    }
  }
  // A missing menu gives a text that no expected list contains, so it fails the comparison and
  // says why, rather than passing for an empty history.
  return QStringList("no menu " + title);
}

/// The tool bar's button with the text \a text; null when there is none.
QToolButton* button(const QToolBar* toolBar, const QString& text)
{
  for (QToolButton* button : toolBar->findChildren<QToolButton*>())
  {
    if (button->text() == text)
    {
      return button;
    }
  }
  return nullptr;
}
} // namespace

// Tests the menu alone, then the tool bar that combines a menu, the histories and a finder. Each
// slot that needs modules declares its module system before the menu or tool bar, so the manager
// outlives what is bound to it. The developer mode setting is the one state that could pass from
// slot to slot.
class qOrvexModulesMenuTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void init();

  void modulesOrderByIndexThenTitle();
  void topLevelCategoriesFollowTheOrder();
  void categoriesAreMatchedByCategoryEntriesOnly();
  void testingModulesOnlyInDeveloperMode();
  void currentModuleArrivesWithItsModule();

  void selectorWalksTheHistory();
  void selectorKeepsEightModules();
  void selectorSelectsTheModuleOfBeforeNoModule();
  void selectorForgetsUnloadedModules();
  void selectorFinderSelectsItsModule();
  void selectorFinderActionInTheViewMenu();

private:
  /// Modules named \a names with the default category, loaded; the tool bar bound.
  void loadSelectorModules(qOrvexTestingModuleSystem& system, qOrvexModuleSelectorToolBar& toolBar,
                           const QStringList& names);
};

//-----------------------------------------------------------------------------
void qOrvexModulesMenuTest::init()
{
  // QTest calls init() before each test slot, so the developer mode that
  // testingModulesOnlyInDeveloperMode() switches on does not reach the later ones.
  QSettings().remove("Developer/DeveloperMode");
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenuTest::modulesOrderByIndexThenTitle()
{
  qOrvexTestingModuleSystem system;
  // Only B and C have an index. The expected order puts them first by number, 2 before 5, then A
  // and a2 by title.
  system.describe("B", { { "index", 5 }, { "categories", QStringList("Cat") } });
  system.describe("A", { { "categories", QStringList("Cat") } });
  system.describe("C", { { "index", 2 }, { "categories", QStringList("Cat") } });
  system.describe("a2", { { "categories", QStringList("Cat") } });
  qOrvexModulesMenu menu;
  // Bound before anything is loaded, so each entry has to find its place as its module arrives,
  // here in a load order that is not the menu's.
  menu.setModuleManager(system.manager());
  QVERIFY(system.load({ "B", "A", "C" }));
  // Arrives once the sub-menu is already filled, and must still go in behind A.
  QVERIFY(system.load({ "a2" }));
  QVERIFY(subMenu(&menu, "Cat"));
  QCOMPARE(entries(subMenu(&menu, "Cat")), QStringList({ "C", "B", "A", "a2" }));
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenuTest::topLevelCategoriesFollowTheOrder()
{
  qOrvexTestingModuleSystem system;
  const QStringList names{ "Top", "Info", "Wiz", "Ext", "Ex", "Al" };
  // An empty category puts the module's own entry at the top level instead of in a sub-menu.
  system.describe("Top", { { "categories", QStringList("") }, { "builtIn", true } });
  system.describe("Info", { { "categories", QStringList("Informatics") }, { "builtIn", true } });
  system.describe("Wiz", { { "categories", QStringList("Wizards") }, { "builtIn", true } });
  system.describe("Ext", { { "categories", QStringList("Extension") }, { "builtIn", false } });
  system.describe("Ex", { { "categories", QStringList("Examples") }, { "builtIn", true } });
  // Unlisted categories stay alphabetical after the listed ones.
  system.describe("Al", { { "categories", QStringList("Alpha") }, { "builtIn", true } });
  qOrvexModulesMenu menu;
  menu.setModuleManager(system.manager());
  for (const QString& name : names)
  {
    // Loaded one at a time, so each new category is placed into a partly filled menu.
    QVERIFY(system.load({ name }));
  }
  // Wizards stands before Informatics although it was loaded later and sorts later, so neither
  // load order nor alphabet decides there. Alpha and Examples do follow the alphabet, although
  // Examples was loaded first.
  QCOMPARE(entries(&menu), QStringList({ "Top", "|", "Extension", "|", "Wizards", "Informatics",
                                         "Alpha", "Examples" }));
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenuTest::categoriesAreMatchedByCategoryEntriesOnly()
{
  // A module entry titled like a category used to be taken for the category's sub-menu.
  qOrvexTestingModuleSystem system;
  system.describe("Tools", { { "categories", QStringList("") } });
  // The dot makes a path: the sub-menu Tools, in it the sub-menu Sub, in it the entry.
  system.describe("Hammer", { { "categories", QStringList("Tools.Sub") } });
  qOrvexModulesMenu menu;
  menu.setModuleManager(system.manager());
  QVERIFY(system.load({ "Tools" }));
  QVERIFY(!menu.removeCategory("Tools.Sub"));
  // At this point "Tools" is only a module's entry, so there is no such category to remove, and
  // the entry must survive the attempt.
  QVERIFY(!menu.removeCategory("Tools"));
  QVERIFY(system.load({ "Hammer" }));
  // From here on the menu has both an entry and a sub-menu with the text "Tools".
  QMenu* tools = subMenu(&menu, "Tools");
  QVERIFY(tools);
  QVERIFY(subMenu(tools, "Sub"));
  QCOMPARE(entries(subMenu(tools, "Sub")), QStringList("Hammer"));
  // The module's own action is still found by name, not mixed up with the action of the sub-menu.
  QCOMPARE(menu.moduleAction("Tools")->text(), QString("Tools"));

  QVERIFY(menu.removeCategory("Tools.Sub"));
  // Just the last part of the path goes: Tools stays as an empty sub-menu, which is why the
  // pointer taken above can still be used.
  QCOMPARE(entries(tools), QStringList());
  QVERIFY(!menu.removeCategory("Tools.Sub"));
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenuTest::testingModulesOnlyInDeveloperMode()
{
  qOrvexTestingModuleSystem system;
  system.describe("Test", { { "categories", QStringList("Testing.X") } });
  // Its second category lies outside Testing, so it is listed even without developer mode, and
  // then under both of its categories.
  system.describe("Both", { { "categories", QStringList{ "Testing.Y", "Utilities" } } });
  system.describe("Hidden", { { "hidden", true } });
  // Loaded before the menu exists, so setModuleManager() has to take in modules that are already
  // there, not just those that arrive later.
  QVERIFY(system.load({ "Test", "Both", "Hidden" }));
  qOrvexModulesMenu menu;
  menu.setModuleManager(system.manager());
  QVERIFY(!menu.moduleAction("Test"));
  QVERIFY(!menu.moduleAction("Hidden"));
  QCOMPARE(entries(subMenu(&menu, "Utilities")), QStringList("Both"));
  QCOMPARE(entries(subMenu(subMenu(&menu, "Testing"), "Y")), QStringList("Both"));

  QSettings().setValue("Developer/DeveloperMode", true);
  menu.setShowHiddenModules(true);
  // The same manager is bound again on purpose: the menu has to be filled anew under the changed
  // setting, not treat the call as no change.
  menu.setModuleManager(system.manager());
  QVERIFY(menu.moduleAction("Test"));
  QVERIFY(menu.moduleAction("Hidden"));
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenuTest::currentModuleArrivesWithItsModule()
{
  qOrvexTestingModuleSystem system;
  system.describe("Early");
  system.describe("Late");
  QVERIFY(system.load({ "Early" }));
  qOrvexModulesMenu menu;
  menu.setModuleManager(system.manager());
  QSignalSpy changed(&menu, &qOrvexModulesMenu::currentModuleChanged);

  // The module is not loaded yet. The menu keeps the name at once but holds the signal back, so
  // that a receiver is not told of a module it cannot get.
  menu.setCurrentModule("Late");
  QCOMPARE(menu.currentModule(), QString("Late"));
  QCOMPARE(changed.count(), 0);
  QVERIFY(system.load({ "Late" }));
  QCOMPARE(changed.count(), 1);
  // takeFirst() also empties the spy, so the counts below start again from 0.
  QCOMPARE(changed.takeFirst().first().toString(), QString("Late"));

  // The module's own action, triggered anywhere, makes it current; the same one again is no
  // change, and no module is one.
  menu.moduleAction("Early")->trigger();
  menu.setCurrentModule("Early");
  menu.setCurrentModule(QString());
  QCOMPARE(changed.count(), 2);
  QCOMPARE(changed.at(0).first().toString(), QString("Early"));
  QCOMPARE(changed.at(1).first().toString(), QString());
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenuTest::loadSelectorModules(qOrvexTestingModuleSystem& system,
                                                qOrvexModuleSelectorToolBar& toolBar,
                                                const QStringList& names)
{
  for (const QString& name : names)
  {
    system.describe(name);
  }
  QVERIFY(system.load(names));
  // Bound after loading, so the tool bar starts out with all the modules already in its menu.
  toolBar.setModuleManager(system.manager());
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenuTest::selectorWalksTheHistory()
{
  qOrvexTestingModuleSystem system;
  qOrvexModuleSelectorToolBar toolBar;
  this->loadSelectorModules(system, toolBar, { "A", "B", "C", "D" });
  QToolButton* previous = button(&toolBar, "Previous");
  QToolButton* next = button(&toolBar, "Next");
  QVERIFY(previous && next);
  // Nothing has been selected yet, so there is nowhere to go back to.
  QVERIFY(!previous->isEnabled());
  QSignalSpy selected(&toolBar, &qOrvexModuleSelectorToolBar::moduleSelected);

  // The braces hold const char pointers, so each name is a QString made for the pass and taken by
  // value.
  for (const QString name : { "A", "B", "C" })
  {
    toolBar.selectModule(name);
  }
  QCOMPARE(history(&toolBar, "Modules history"), QStringList({ "C", "B", "A" }));
  // The most recent module comes first, and the current one, C, is not in the list; the full
  // history above does include it.
  QCOMPARE(history(&toolBar, "Modules Previous History"), QStringList({ "B", "A" }));
  QCOMPARE(history(&toolBar, "Modules Next History"), QStringList());
  QVERIFY(previous->isEnabled());
  QVERIFY(!next->isEnabled());
  toolBar.grab().save("moduleSelectorToolBar.png");

  // One step back from C: B leaves the previous list and becomes current, and C goes to the next
  // list, leaving A behind and C ahead.
  QTest::mouseClick(previous, Qt::LeftButton);
  QCOMPARE(toolBar.selectedModule(), QString("B"));
  QCOMPARE(history(&toolBar, "Modules Previous History"), QStringList("A"));
  QCOMPARE(history(&toolBar, "Modules Next History"), QStringList("C"));
  QVERIFY(next->isEnabled());

  // A module of neither list keeps the way forward.
  toolBar.selectModule("D");
  // B, current until now, is put in front of A, while C stays ahead.
  QCOMPARE(history(&toolBar, "Modules Previous History"), QStringList({ "B", "A" }));
  QCOMPARE(history(&toolBar, "Modules Next History"), QStringList("C"));
  // Going back counts as a visit: it moved B before C, giving B, C, A, and D then went in front.
  QCOMPARE(history(&toolBar, "Modules history"), QStringList({ "D", "B", "C", "A" }));

  // Selecting the current module again must emit nothing, so D appears once in the list of
  // signals.
  toolBar.selectModule("D");
  QStringList names;
  for (const QList<QVariant>& arguments : selected)
  {
    names << arguments.first().toString();
  }
  // The second B comes from the click on the Previous button, which reports its module just as
  // selectModule() does.
  QCOMPARE(names, QStringList({ "A", "B", "C", "B", "D" }));
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenuTest::selectorKeepsEightModules()
{
  qOrvexTestingModuleSystem system;
  qOrvexModuleSelectorToolBar toolBar;
  QStringList names;
  // Two modules more than a history keeps, so that the oldest have to drop out.
  for (int number = 0; number < 10; ++number)
  {
    names << QString("Module%1").arg(number);
  }
  this->loadSelectorModules(system, toolBar, names);
  QStringList mostRecentFirst;
  for (const QString& name : names)
  {
    toolBar.selectModule(name);
    mostRecentFirst.prepend(name);
  }
  QCOMPARE(history(&toolBar, "Modules history"), mostRecentFirst.mid(0, 8));
  // The limit of eight applies to each list by itself. With Module9 current, the history holds 9
  // down to 2, while the previous list, which leaves out the current one, holds 8 down to 1.
  QCOMPARE(history(&toolBar, "Modules Previous History"), mostRecentFirst.mid(1, 8));
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenuTest::selectorSelectsTheModuleOfBeforeNoModule()
{
  // Selecting the module of before again after no module used to count as no change: nothing
  // was emitted, so the module panel stayed empty although the menu showed the module.
  qOrvexTestingModuleSystem system;
  qOrvexModuleSelectorToolBar toolBar;
  this->loadSelectorModules(system, toolBar, { "A", "B" });
  QSignalSpy selected(&toolBar, &qOrvexModuleSelectorToolBar::moduleSelected);
  toolBar.selectModule("A");
  toolBar.selectModule(QString());
  QCOMPARE(history(&toolBar, "Modules history"), QStringList("A"));
  // With no module current, A moves to the previous list, so that Previous leads back to it. The
  // empty name itself is not recorded in either list.
  QCOMPARE(history(&toolBar, "Modules Previous History"), QStringList("A"));
  toolBar.selectModule(QString());
  toolBar.selectModule("A");
  // Four calls but three signals: A, no module, A. The second empty name in a row is no change.
  QCOMPARE(selected.count(), 3);
  QCOMPARE(selected.at(1).first().toString(), QString());
  QCOMPARE(selected.at(2).first().toString(), QString("A"));
  QCOMPARE(history(&toolBar, "Modules history"), QStringList("A"));
  // A is current again and so has to leave the previous list.
  QCOMPARE(history(&toolBar, "Modules Previous History"), QStringList());
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenuTest::selectorForgetsUnloadedModules()
{
  qOrvexTestingModuleSystem system;
  qOrvexModuleSelectorToolBar toolBar;
  this->loadSelectorModules(system, toolBar, { "A", "B", "C" });
  for (const QString name : { "A", "B", "C" })
  {
    toolBar.selectModule(name);
  }
  // Going back from C makes B current with A behind it and C ahead, so the two modules unloaded
  // below sit in different lists.
  toolBar.selectPreviousModule();
  // Created after the selections, so it counts only what the unloading emits.
  QSignalSpy selected(&toolBar, &qOrvexModuleSelectorToolBar::moduleSelected);
  system.factoryManager()->unloadModule("A");
  system.factoryManager()->unloadModule("C");
  QCOMPARE(history(&toolBar, "Modules history"), QStringList("B"));
  QCOMPARE(history(&toolBar, "Modules Previous History"), QStringList());
  QCOMPARE(history(&toolBar, "Modules Next History"), QStringList());
  QVERIFY(!toolBar.modulesMenu()->moduleAction("A"));
  // B, the current module, stays loaded, so losing the others must not look like a new selection.
  QCOMPARE(selected.count(), 0);

  // Unbinding leaves empty menus and an empty finder.
  toolBar.setModuleManager(nullptr);
  // B is still loaded in its manager; its entry goes because the menu is no longer bound to it.
  QVERIFY(!toolBar.modulesMenu()->moduleAction("B"));
  // The two separators belong to the menu itself and stay when the modules go.
  QCOMPARE(entries(toolBar.modulesMenu()), QStringList({ "|", "|" }));
  auto* finderList = toolBar.findChild<QAbstractItemView*>("ModuleListView");
  QVERIFY(finderList);
  QCOMPARE(finderList->model()->rowCount(), 0);
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenuTest::selectorFinderSelectsItsModule()
{
  qOrvexTestingModuleSystem system;
  qOrvexModuleSelectorToolBar toolBar;
  this->loadSelectorModules(system, toolBar, { "Alpha", "Beta" });
  QSignalSpy selected(&toolBar, &qOrvexModuleSelectorToolBar::moduleSelected);
  QAction* findAction = toolBar.findChild<QAction*>("ViewFindModuleAction");
  QVERIFY(findAction);
  QCOMPARE(findAction->shortcut(), QKeySequence(Qt::CTRL + Qt::Key_F));

  bool searchBoxHadFocus = false;
  // The answer is set up before the action is triggered, because trigger() does not return until
  // the finder has closed.
  qOrvexTestingAnswerNextModal<qOrvexModuleFinderDialog>(
    [&searchBoxHadFocus](qOrvexModuleFinderDialog* finder)
    {
      // The focus has to be read while the finder is open. The result is kept and checked after
      // trigger(), since a QVERIFY in here would return from the lambda and not from the test.
      searchBoxHadFocus = finder->focusWidget() == finder->findChild<ctkSearchBox*>();
      // Leaves "Beta" as the one matching row, which becomes current and is what accept() then
      // selects.
      finder->setModuleTitleFilterText("beta");
      finder->accept();
    });
  findAction->trigger();
  QVERIFY(searchBoxHadFocus);
  // The finder describes the application's modules, so it knows "Beta" of this system by name
  // only; the name is what the tool bar selects.
  QCOMPARE(selected.count(), 1);
  QCOMPARE(selected.first().first().toString(), QString("Beta"));
}

//-----------------------------------------------------------------------------
void qOrvexModulesMenuTest::selectorFinderActionInTheViewMenu()
{
  QMainWindow window;
  auto* viewMenu = new QMenu("View", &window);
  // The menu and its actions get their object names before the tool bar is made, as the test does
  // nothing afterwards that could place the find action.
  viewMenu->setObjectName("ViewMenu");
  viewMenu->addAction("Layout")->setObjectName("ViewLayoutAction");
  viewMenu->addAction("Extensions")->setObjectName("ViewExtensionsManagerAction");
  // On the stack and also a child of the window. Being declared later it is destroyed first and
  // leaves its parent, so the window does not delete it a second time.
  qOrvexModuleSelectorToolBar toolBar(&window);
  QStringList names;
  for (QAction* action : viewMenu->actions())
  {
    names << action->objectName();
  }
  // The find action must stand between the two, not at the end of the menu.
  QCOMPARE(names, QStringList(
                    { "ViewLayoutAction", "ViewFindModuleAction", "ViewExtensionsManagerAction" }));
}

int main(int argc, char* argv[])
{
  // The application object has to exist before any widget or QSettings of the tests; as the first
  // local it is also destroyed last.
  qOrvexApplication application(argc, argv);
  qOrvexModulesMenuTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexModulesMenuTest.moc"
