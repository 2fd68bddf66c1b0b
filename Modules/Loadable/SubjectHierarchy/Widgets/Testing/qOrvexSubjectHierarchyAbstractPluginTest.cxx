// The plug-in base (menu positions, reparenting, showing items in views), the menu builder and
// the Default plug-in, on a real scene of the GUI application.

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include "qOrvexSubjectHierarchyDefaultPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "vtkKivoDisplayNode.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoViewNode.h"

#include <QMenu>
#include <QRegularExpression>
#include <QTest>

namespace
{
using Plugin = qOrvexSubjectHierarchyAbstractPlugin;

/// An action with that text, object name and menu position.
QAction* positioned(QObject* parent, const QString& text, double position)
{
  // The parent owns the action, so a local QObject declared in a test frees all of them when that
  // test returns.
  auto* action = new QAction(text, parent);
  // The menu builder matches its allow list against object names while the tests read back texts,
  // so both get the same string.
  action->setObjectName(text);
  // This is the property that setActionPosition() writes and the menu builder sorts and groups by.
  action->setProperty("section", position);
  return action;
}

/// The menu as text: action texts, "|" for a separator.
QStringList menuEntries(QMenu* menu)
{
  QStringList entries;
  // QMenu may hide a leading separator when it is drawn, but actions() still lists it, so one test
  // row can expect "|" as its first entry.
  for (QAction* action : menu->actions())
  {
    entries << (action->isSeparator() ? QString("|") : action->text());
  }
  return entries;
}
} // namespace

// Qt Test calls the private slots by itself: init() and cleanup() run around each test and each
// data row, and a slot ending in _data supplies the rows for the test of the same name. Tests
// share the application's scene and the plug-in handler singleton, so nothing may rely on state
// from an earlier test. Q_OBJECT in a source file is why the .moc file is included at the end.
class qOrvexSubjectHierarchyAbstractPluginTest : public QObject
{
  Q_OBJECT

  vtkKivoScene* Scene = nullptr;
  vtkKivoSubjectHierarchyNode* Hierarchy = nullptr;
  // Both model tests write "m.vtk" here; the directory is deleted together with the test object.
  QTemporaryDir Folder;

private Q_SLOTS:
  void init();
  void cleanup();

  void setActionPosition_data();
  void setActionPosition();
  void setActionPositionRefusesNullAction();
  void buildsTextListing();
  void buildsMenu_data();
  void buildsMenu();
  void reparentReportsRefusedMoves();
  void baseDefaults();
  void showsHiddenModelInOneView();
  void showsModelInAllViews();
  void defaultPluginPresentsUnknownItems();
  void defaultPluginTogglesThroughOwner();
  void hideAllChildrenStopsAtUnownedItem();
};

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPluginTest::init()
{
  // Drops the handler with the plug-ins registered on it, so that for example two tests can each
  // register a plug-in named "Owner" and expect success. instance() below then supplies the
  // handler for this test.
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  this->Scene = qOrvexCoreApplication::application()->kivoScene();
  this->Scene->Clear(0);
  qOrvexSubjectHierarchyPluginHandler::instance()->setKivoScene(this->Scene);
  // Fetched again for every test, because the scene has just been cleared and a pointer from the
  // previous test may no longer be valid.
  this->Hierarchy = vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(this->Scene);
  // A failed check in init() makes Qt Test skip the test function, so the tests can use Hierarchy
  // without checking it.
  QVERIFY(this->Hierarchy);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPluginTest::cleanup()
{
  qOrvexSubjectHierarchyPluginHandler::cleanup();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPluginTest::setActionPosition_data()
{
  QTest::addColumn<int>("section");
  QTest::addColumn<int>("weight");
  QTest::addColumn<double>("adjustment");
  QTest::addColumn<double>("position");
  // The expected values fit section + weight / 100 + adjustment / 10000. With the node section at
  // -100 this row gives -100 + 0.30 = -99.7.
  QTest::newRow("node section, weight 30") << int(Plugin::SectionNode) << 30 << 0.0 << -99.7;
  QTest::newRow("default section alone") << int(Plugin::SectionDefault) << 0 << 0.0 << 0.0;
  // With the folder section at 100: 100 + 5 / 100 + 2 / 10000 = 100.0502, so an adjustment only
  // orders actions within the same weight.
  QTest::newRow("folder section with adjustment")
    << int(Plugin::SectionFolder) << 5 << 2.0 << 100.0502;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPluginTest::setActionPosition()
{
  QFETCH(int, section);
  QFETCH(int, weight);
  QFETCH(double, adjustment);
  QFETCH(double, position);
  QAction action(nullptr);
  Plugin::setActionPosition(&action, section, weight, adjustment);
  // QCOMPARE compares doubles with a relative tolerance, which absorbs the rounding in sums such
  // as 100.0502. For the row that expects 0.0 the result has to be exactly zero.
  QCOMPARE(action.property("section").toDouble(), position);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPluginTest::setActionPositionRefusesNullAction()
{
  // Has to be set up before the call. The test fails if the warning never arrives, and the pattern
  // is anchored only at the end, so whatever precedes the text may vary.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression(" failed: invalid action$"));
  Plugin::setActionPosition(nullptr, Plugin::SectionTop);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPluginTest::buildsTextListing()
{
  QObject owner;
  // Given in descending order on purpose: the listing must come out sorted by position, with A at
  // 0 before B at 200.
  const QList<QAction*> actions = { positioned(&owner, "B", 200.0), positioned(&owner, "A", 0.0) };
  // Without a menu the builder returns the listing as text. The separator line carries the
  // position of the action it precedes, here 200.
  QCOMPARE(qOrvexSubjectHierarchyPluginLogic::buildMenuFromActions(nullptr, actions),
           QString("A (0)\n------ (200)\nB (200)\n"));
  QCOMPARE(qOrvexSubjectHierarchyPluginLogic::buildMenuFromActions(nullptr, {}), QString());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPluginTest::buildsMenu_data()
{
  QTest::addColumn<QList<double>>("positions");
  QTest::addColumn<QStringList>("allowed");
  QTest::addColumn<QStringList>("entries");
  // Unsorted on purpose, so the rows that use it also check the sorting.
  const QList<double> nodeAndDefault = { 0.3, -99.7, 0.0 };
  // The groups behave like positions rounded to the nearest integer: -99.7 goes to -100, while 0
  // and 0.3 both go to 0. The only separator therefore falls between -99.7 and 0.
  QTest::newRow("node section apart from the default group")
    << nodeAndDefault << QStringList() << QStringList{ "-99.7", "|", "0", "0.3" };
  // 0.49 rounds to 0 and 0.5 rounds to 1, so a separator parts them although they are only 0.01
  // apart.
  QTest::newRow("0.49 and 0.5 fall into two groups")
    << QList<double>{ 0.5, 0.49 } << QStringList() << QStringList{ "0.49", "|", "0.5" };
  // An empty allow list, as in the rows above, means no filtering; a list with entries keeps only
  // the actions it names.
  QTest::newRow("allow list keeps only the named actions")
    << nodeAndDefault << QStringList{ "-99.7" } << QStringList{ "-99.7" };
  // After sorting, -99.7 comes first and sets the current group to -100 although it is filtered
  // out. When 0.3 is added its group 0 differs, so a separator goes in front of it.
  QTest::newRow("first action disallowed still sets the first group")
    << nodeAndDefault << QStringList{ "0.3" } << QStringList{ "|", "0.3" };
  // The list has an entry, so filtering is on even though no action matches it.
  QTest::newRow("allow list naming no action leaves the menu empty")
    << nodeAndDefault << QStringList{ "" } << QStringList();
  // The action made for 1.0 is named "1", and the names are compared as exact text, so the entry
  // "1.0" does not match it.
  QTest::newRow("names are case-sensitive")
    << QList<double>{ 1.0 } << QStringList{ "1.0" } << QStringList();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPluginTest::buildsMenu()
{
  QFETCH(QList<double>, positions);
  QFETCH(QStringList, allowed);
  QFETCH(QStringList, entries);
  QObject owner;
  QList<QAction*> actions;
  for (double position : positions)
  {
    // QString::number() drops trailing zeros, which is why the expected entries read "0" and not
    // "0.0".
    actions << positioned(&owner, QString::number(position), position);
  }
  QMenu menu;
  // None of the expected lists contains this action, so the builder has to clear the menu before
  // filling it.
  menu.addAction("left over from before");
  // With a menu given, the result goes into the menu and the returned text stays empty.
  QCOMPARE(qOrvexSubjectHierarchyPluginLogic::buildMenuFromActions(&menu, actions, allowed),
           QString());
  QCOMPARE(menuEntries(&menu), entries);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPluginTest::reparentReportsRefusedMoves()
{
  qOrvexSubjectHierarchyTestingPlugin plugin("Mover");
  const vtkIdType scene = this->Hierarchy->GetSceneItemID();
  const vtkIdType folder = this->Hierarchy->CreateFolderItem(scene, "Folder");
  const vtkIdType inner = this->Hierarchy->CreateFolderItem(folder, "Inner");
  const vtkIdType other = this->Hierarchy->CreateFolderItem(scene, "Other");

  // This move also prepares the refused one: with inner now below other, moving other below inner
  // would close a loop.
  QVERIFY(plugin.reparentItemInsideSubjectHierarchy(inner, other));
  QCOMPARE(this->Hierarchy->GetItemParent(inner), other);

  // Into its own branch: the hierarchy refuses the move (and says why), the plug-in must too.
  const bool moved = plugin.reparentItemInsideSubjectHierarchy(other, inner);
  QVERIFY(!moved);
  QCOMPARE(this->Hierarchy->GetItemParent(other), scene);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPluginTest::baseDefaults()
{
  qOrvexSubjectHierarchyTestingPlugin plugin("Plain");
  const vtkIdType folder =
    this->Hierarchy->CreateFolderItem(this->Hierarchy->GetSceneItemID(), "Folder");
  QCOMPARE(plugin.roleForPlugin(), QString("N/A"));
  QVERIFY(plugin.icon(folder).isNull());
  QMap<int, QVariant> metaData;
  const QColor color = plugin.getDisplayColor(folder, metaData);
  // The colour must be valid yet fully transparent. A default-constructed QColor would fail here,
  // because it is invalid.
  QVERIFY(color.isValid());
  QCOMPARE(color.alpha(), 0);
  QVERIFY(!plugin.canEditProperties(folder));
  QCOMPARE(plugin.tooltip(folder), QString());

  QTest::ignoreMessage(
    QtCriticalMsg, QRegularExpression(": Cannot set plugin name by method, only in constructor$"));
  plugin.setName("Other");
  QCOMPARE(plugin.name(), QString("Plain"));

  qOrvexSubjectHierarchyTestingUnnamedPlugin unnamed;
  // The message is expected from name() itself, which still returns an empty string.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Empty plugin name$"));
  QCOMPARE(unnamed.name(), QString());

  // The handler elects the new item's owner at once; the adder claims models, so it stays.
  auto* adder = new qOrvexSubjectHierarchyTestingPlugin(
    "Adder", QHash<QString, double>{ { "vtkKivoModelNode", 0.5 } });
  // The handler lives on until cleanup(), after this function has returned, so a registered
  // plug-in is created with new and not on the stack like the unregistered ones.
  qOrvexSubjectHierarchyPluginHandler::instance()->registerPlugin(adder);
  vtkNew<vtkKivoModelNode> model;
  this->Scene->AddNode(model);
  // A parent of 0 puts the new item directly under the scene item, as checked below.
  QVERIFY(adder->addNodeToSubjectHierarchy(model, 0));
  const vtkIdType item = this->Hierarchy->GetItemByDataNode(model);
  QCOMPARE(this->Hierarchy->GetItemParent(item), this->Hierarchy->GetSceneItemID());
  QCOMPARE(this->Hierarchy->GetItemOwnerPluginName(item), std::string("Adder"));
  QVERIFY(adder->isThisPluginOwnerOfItem(item));
  QVERIFY(!plugin.isThisPluginOwnerOfItem(item));
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Invalid node to add$"));
  QVERIFY(!plugin.addNodeToSubjectHierarchy(nullptr, 0));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPluginTest::showsHiddenModelInOneView()
{
  vtkKivoModelNode* model =
    qOrvexTestingLoadModel(this->Scene, qOrvexTestingWriteModel(this->Folder.filePath("m.vtk")));
  QVERIFY(model);
  vtkKivoDisplayNode* display = model->GetDisplayNode();
  // Hides the model in four ways at once: visibility off, opacity zero, 2D visibility off and
  // display restricted to another view. Showing it has to undo every one of them.
  display->SetVisibility(0);
  display->SetOpacity(0.0);
  display->SetVisibility2D(0);
  display->AddViewNodeID("vtkKivoViewNodeOther");
  vtkNew<vtkKivoSliceNode> slice;
  this->Scene->AddNode(slice);
  qOrvexSubjectHierarchyTestingPlugin plugin("Models");
  QVERIFY(plugin.addNodeToSubjectHierarchy(model, 0));

  QVERIFY(plugin.showItemInView(this->Hierarchy->GetItemByDataNode(model), slice, nullptr));
  QCOMPARE(display->GetVisibility(), 1);
  // The requested view replaces the previous list instead of being appended to it.
  QCOMPARE(display->GetViewNodeIDs(), std::vector<std::string>{ slice->GetID() });
  QCOMPARE(display->GetVisibility2D(), 1);
  QCOMPARE(display->GetOpacity(), 1.0);

  // A folder has no displayable data node: nothing to show.
  const vtkIdType folder =
    this->Hierarchy->CreateFolderItem(this->Hierarchy->GetSceneItemID(), "Folder");
  QVERIFY(!plugin.showItemInView(folder, slice, nullptr));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPluginTest::showsModelInAllViews()
{
  vtkKivoModelNode* model =
    qOrvexTestingLoadModel(this->Scene, qOrvexTestingWriteModel(this->Folder.filePath("m.vtk")));
  QVERIFY(model);
  vtkKivoDisplayNode* display = model->GetDisplayNode();
  display->SetVisibility(0);
  display->SetVisibility2D(0);
  display->SetVisibility3D(0);
  display->AddViewNodeID("vtkKivoViewNodeOther");
  qOrvexSubjectHierarchyTestingPlugin plugin("Models");
  QVERIFY(plugin.addNodeToSubjectHierarchy(model, 0));

  // A null view node asks for all views: the restriction to the other view is removed, and both 2D
  // and 3D visibility are switched on.
  QVERIFY(plugin.showItemInView(this->Hierarchy->GetItemByDataNode(model), nullptr, nullptr));
  QCOMPARE(display->GetVisibility(), 1);
  QVERIFY(display->GetViewNodeIDs().empty());
  QCOMPARE(display->GetVisibility2D(), 1);
  QCOMPARE(display->GetVisibility3D(), 1);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPluginTest::defaultPluginPresentsUnknownItems()
{
  qOrvexSubjectHierarchyDefaultPlugin* plugin =
    qOrvexSubjectHierarchyPluginHandler::instance()->defaultPlugin();
  QCOMPARE(plugin->name(), QString("Default"));
  QCOMPARE(plugin->roleForPlugin(), QString("Unknown"));
  const vtkIdType folder =
    this->Hierarchy->CreateFolderItem(this->Hierarchy->GetSceneItemID(), "Folder");
  QVERIFY(!plugin->icon(folder).isNull());
  // A QIcon made from an image that cannot be loaded is still not null, so a pixmap is rendered to
  // prove that there is a picture behind it.
  QVERIFY(!plugin->icon(folder).pixmap(21, 21).toImage().isNull());
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Input item is invalid$"));
  QVERIFY(plugin->icon(0).isNull());
  QVERIFY(plugin->helpText().contains("Rename item"));

  // Eye icons are empty until the model sets them; values other than 0, 1, 2 have none.
  QVERIFY(plugin->visibilityIcon(1).isNull());
  QPixmap pixmap(8, 8);
  pixmap.fill(Qt::red);
  // The same pixmap serves for all three states, since only the presence of an icon is checked.
  plugin->setDefaultVisibilityIcons(QIcon(pixmap), QIcon(pixmap), QIcon(pixmap));
  QVERIFY(!plugin->visibilityIcon(2).isNull());
  QVERIFY(plugin->visibilityIcon(3).isNull());
  QVERIFY(plugin->visibilityIcon(-1).isNull());
  QVERIFY(plugin->visibilityContextMenuActions().isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPluginTest::defaultPluginTogglesThroughOwner()
{
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  auto* owner = new qOrvexSubjectHierarchyTestingPlugin("Owner");
  QVERIFY(handler->registerPlugin(owner));
  const vtkIdType folder =
    this->Hierarchy->CreateFolderItem(this->Hierarchy->GetSceneItemID(), "Folder");
  this->Hierarchy->SetItemOwnerPluginName(folder, "Owner");
  owner->Visibility[folder] = 2;
  // toggleVisibility() takes no argument; it acts on the handler's current item and passes the new
  // value to the plug-in that owns it.
  handler->setCurrentItem(folder);

  // From 2 the toggle goes to 0, and from 0 the next one goes to 1.
  handler->defaultPlugin()->toggleVisibility();
  QCOMPARE(owner->Visibility.value(folder), 0);
  handler->defaultPlugin()->toggleVisibility();
  QCOMPARE(owner->Visibility.value(folder), 1);

  // With nothing selected, the toggle must report the error and return.
  handler->setCurrentItems({});
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Invalid current item$"));
  handler->defaultPlugin()->toggleVisibility();
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyAbstractPluginTest::hideAllChildrenStopsAtUnownedItem()
{
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  auto* owner = new qOrvexSubjectHierarchyTestingPlugin("Owner");
  QVERIFY(handler->registerPlugin(owner));
  const vtkIdType study =
    this->Hierarchy->CreateStudyItem(this->Hierarchy->GetSceneItemID(), "Study");
  QList<vtkIdType> children;
  for (int i = 0; i < 4; ++i)
  {
    children << this->Hierarchy->CreateFolderItem(study, QString("F%1").arg(i).toStdString());
    // The third has no owner at all (not even "Default").
    this->Hierarchy->SetItemOwnerPluginName(children.last(), i != 2 ? "Owner" : "");
  }
  // hideAllChildren() takes no argument either, so the study has to be made known beforehand, as
  // the current item and through the menu call below.
  handler->setCurrentItem(study);
  handler->defaultPlugin()->showVisibilityContextMenuActionsForItem(study);

  // Both messages must appear for the one unowned child. The second also contains its item ID, and
  // its parentheses are escaped because the text is a regular expression.
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(": Item 'F2' is not owned by any plugin$"));
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(QString(": Subject hierarchy item %1 \\(named F2\\) is "
                                                  "not owned by any plugin$")
                                            .arg(children[2])));
  handler->defaultPlugin()->hideAllChildren();
  // The default of -1 marks a child whose visibility was never set; without it a missing entry
  // would read as 0 and look hidden. F0 and F1 are hidden before F2 ends the loop, so F3 stays at
  // -1.
  QCOMPARE(owner->Visibility.value(children[0], -1), 0);
  QCOMPARE(owner->Visibility.value(children[1], -1), 0);
  QCOMPARE(owner->Visibility.value(children[3], -1), -1);
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // A GUI application is needed because the tests create menus and pixmaps and init() takes the
  // scene from the application object.
  return qOrvexTestingExecInGUIApplication<qOrvexSubjectHierarchyAbstractPluginTest>(argc, argv);
}

#include "qOrvexSubjectHierarchyAbstractPluginTest.moc"
