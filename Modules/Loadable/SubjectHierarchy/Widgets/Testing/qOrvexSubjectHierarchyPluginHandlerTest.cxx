// The plug-in handler in the GUI application: registration, look-up, owner elections with the
// selection dialog answered through its seam, settings, and the events of the hierarchy node.

#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "qOrvexSubjectHierarchyDefaultPlugin.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "ctkSettingsDialog.h"

#include "vtkKivoTableNode.h"

#include <vtkIdList.h>

#include <QComboBox>
#include <QInputDialog>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

namespace
{
using Claims = QHash<QString, double>;

/// What the selection dialog showed.
struct Shown
{
  QString Title;
  QString Label;
  QStringList Items;
  // The dialog's text value before any answer is entered, so it shows what a user would get by
  // accepting at once.
  QString Preselected;
};
} // namespace

// Each test starts in init() with a fresh handler on the application's cleared scene. A test then
// registers testing plug-ins with chosen confidences and creates items; the hierarchy node reports
// each new item and the handler elects its owner within the same call, so results can be checked
// right after it. Dialogs are answered by a runner that records them in Dialogs, and expected log
// messages are announced before the call that causes them.
class qOrvexSubjectHierarchyPluginHandlerTest : public QObject
{
  Q_OBJECT

  vtkKivoScene* Scene = nullptr;
  // Taken from the handler anew in init() and not owned here.
  vtkKivoSubjectHierarchyNode* Hierarchy = nullptr;
  qOrvexSubjectHierarchyPluginHandler* Handler = nullptr;
  // One entry for each recorded dialog, in order of opening. init() empties it, because the same
  // test object serves all test functions.
  QList<Shown> Dialogs;

  /// Answers the next selection dialog with \a choice (empty: cancel), noting what it showed.
  void answerWith(const QString& choice)
  {
    // The answer is captured by value, because the dialog opens only after answerWith() has
    // returned.
    this->Handler->setSelectionDialogRunner(
      [this, choice](QInputDialog* dialog)
      {
        // Recorded before setTextValue() below, which would otherwise replace the preselected text
        // with the answer.
        this->Dialogs << Shown{ dialog->windowTitle(), dialog->labelText(), dialog->comboBoxItems(),
                                dialog->textValue() };
        if (choice.isEmpty())
        {
          return int(QDialog::Rejected);
        }
        dialog->setTextValue(choice);
        return int(QDialog::Accepted);
      });
  }

  /// Registers plug-ins named A, B, C... claiming tables with the confidences, in order.
  void registerClaimers(const QList<double>& confidences)
  {
    char name = 'A';
    for (double confidence : confidences)
    {
      // The postfix increment hands out the current letter and then moves on: { 0.5, 0.7, 0.7 }
      // registers A with 0.5, B with 0.7 and C with 0.7. A failing QVERIFY leaves only this
      // helper, not the calling test.
      QVERIFY(this->Handler->registerPlugin(new qOrvexSubjectHierarchyTestingPlugin(
        QString(name++), Claims{ { "vtkKivoTableNode", confidence } })));
    }
  }

  /// A table node with an item of no owner (added as the logic would, without election).
  vtkIdType addTableItem(const char* name = "Table")
  {
    vtkNew<vtkKivoTableNode> table;
    table->SetName(name);
    this->Scene->AddNode(table);
    // Outside an import the handler reacts to the new item during this call, so the returned item
    // already has its elected owner. During an import it is returned without one.
    return this->Hierarchy->CreateItem(this->Hierarchy->GetSceneItemID(), table);
  }

private Q_SLOTS:
  void init();
  void cleanup();

  void registersByExactName();
  void refusesInvalidPlugins();
  void looksUpByName();
  void electsOwner_data();
  void electsOwner();
  void tieWithoutDataNodeSaysNull();
  void electionDuringOpenDialogTakesFirst();
  void newItemsGetOwnersOutsideImport();
  void eventsWithoutItemAreDropped();
  void showsFolderDescendantsOnce();
  void ownerLookup();
  void currentItems();
  void settingsDefaultsAndStorage();
  void viewActionsReachLogicWhenSet();
  void dumpsContextMenuActions();
};

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::init()
{
  // Dropping the old instance first keeps plug-ins of an earlier user of the singleton out of the
  // test; instance() below then makes a new one.
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  this->Dialogs.clear();
  this->Scene = qOrvexCoreApplication::application()->kivoScene();
  // Cleared before the handler gets the scene, so that the hierarchy node fetched below belongs to
  // the emptied scene and holds no items of the previous test.
  this->Scene->Clear(0);
  this->Handler = qOrvexSubjectHierarchyPluginHandler::instance();
  this->Handler->setKivoScene(this->Scene);
  this->Hierarchy = this->Handler->subjectHierarchyNode();
  QVERIFY(this->Hierarchy);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::cleanup()
{
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  // The instance is gone after the call above, so the pointer must not be kept.
  this->Handler = nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::registersByExactName()
{
  auto* first = new qOrvexSubjectHierarchyTestingPlugin("Volumes");
  QVERIFY(this->Handler->registerPlugin(first));
  QVERIFY(this->Handler->LastPluginRegistrationTime.isValid());
  // Differs from the first name only in case and is still accepted, which shows that names are
  // compared case-sensitively.
  QVERIFY(this->Handler->registerPlugin(new qOrvexSubjectHierarchyTestingPlugin("volumes")));

  // Can live on the stack only because the handler refuses it: a registered plug-in has to last
  // beyond this function, until the handler is cleaned up.
  qOrvexSubjectHierarchyTestingPlugin duplicate("Volumes");
  QTest::ignoreMessage(
    QtDebugMsg, QRegularExpression(": SubjectHierarchy plugin Volumes is already registered$"));
  QVERIFY(!this->Handler->registerPlugin(&duplicate));
  QCOMPARE(this->Handler->registeredPlugins().size(), 2);
  // Compares pointers, so it proves that the first plug-in stayed in place and was not replaced by
  // its namesake.
  QCOMPARE(this->Handler->registeredPlugins().first(), first);
  // The default plug-in closes the list of all plug-ins but is not counted among the registered
  // ones, which number two above.
  QCOMPARE(this->Handler->allPlugins().last(), this->Handler->defaultPlugin());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::refusesInvalidPlugins()
{
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Invalid plugin to register$"));
  QVERIFY(!this->Handler->registerPlugin(nullptr));
  qOrvexSubjectHierarchyTestingUnnamedPlugin unnamed;
  // One refusal logs two critical messages, this one and the one below, and both have to be
  // announced.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Empty plugin name$"));
  QTest::ignoreMessage(
    QtCriticalMsg,
    QRegularExpression(": SubjectHierarchy plugin cannot be registered with empty name$"));
  QVERIFY(!this->Handler->registerPlugin(&unnamed));
  QVERIFY(this->Handler->registeredPlugins().isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::looksUpByName()
{
  auto* plugin = new qOrvexSubjectHierarchyTestingPlugin("Models");
  this->Handler->registerPlugin(plugin);
  QCOMPARE(this->Handler->pluginByName("Models"), plugin);
  // The default plug-in is found by its name although nobody registered it.
  QCOMPARE(this->Handler->pluginByName("Default"), this->Handler->defaultPlugin());
  // Silent for the empty name: items without owner ask for it.
  QCOMPARE(this->Handler->pluginByName(""), nullptr);
  // Look-up is case-sensitive like registration: "models" does not find "Models". Unlike the empty
  // name, an unknown name is reported.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression(": Plugin named 'models' cannot be found$"));
  QCOMPARE(this->Handler->pluginByName("models"), nullptr);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::electsOwner_data()
{
  // Each row gives the confidences of A, B, C in order of registration. An empty answer cancels
  // the dialog, and an empty list of offered names means that no dialog may open at all.
  QTest::addColumn<QList<double>>("confidences");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QStringList>("offered");
  QTest::addColumn<QString>("owner");
  QTest::addColumn<bool>("warned");
  QTest::newRow("highest alone wins")
    << QList<double>{ 0.5, 0.0 } << QString() << QStringList() << "A" << false;
  // A confidence of 0.0 is no claim, so two zeros are not a tie: nobody is asked and the default
  // plug-in becomes the owner.
  QTest::newRow("nobody claims: Default")
    << QList<double>{ 0.0, 0.0 } << QString() << QStringList() << "Default" << false;
  // Only plug-ins that share the highest confidence are offered. With 0.5, 0.7 and 0.7 the dialog
  // lists B and C and leaves out A.
  QTest::newRow("tie, user picks the second")
    << QList<double>{ 0.5, 0.7, 0.7 } << "C" << QStringList{ "B", "C" } << "C" << false;
  // The fallback is the first among the tied plug-ins, not the first of all: A was registered
  // before B, but its 0.5 is below their 0.7.
  QTest::newRow("tie cancelled: first registered")
    << QList<double>{ 0.5, 0.7, 0.7 } << QString() << QStringList{ "B", "C" } << "B" << true;
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::electsOwner()
{
  QFETCH(QList<double>, confidences);
  QFETCH(QString, answer);
  QFETCH(QStringList, offered);
  QFETCH(QString, owner);
  QFETCH(bool, warned);
  this->registerClaimers(confidences);
  // Installed for the rows without a dialog too, so that an unexpected one is recorded and fails
  // the count below instead of waiting for a user.
  this->answerWith(answer);
  if (warned)
  {
    QTest::ignoreMessage(
      QtWarningMsg,
      QRegularExpression(": Plugin selection failed! Returning first available plugin$"));
  }
  // The hierarchy node reports the new item, and the handler elects its owner.
  const vtkIdType item = this->addTableItem("Lab values");
  QCOMPARE(QString::fromStdString(this->Hierarchy->GetItemOwnerPluginName(item)), owner);
  // The handler must find the plug-in by the name stored in the node, so this checks that both
  // sides agree on the owner.
  QCOMPARE(this->Handler->getOwnerPluginForSubjectHierarchyItem(item)->name(), owner);
  QCOMPARE(this->Dialogs.size(), offered.isEmpty() ? 0 : 1);
  // The count check above has returned already if no dialog was recorded, so index 0 exists from
  // here on.
  if (!offered.isEmpty())
  {
    QCOMPARE(this->Dialogs[0].Title, QString("Select subject hierarchy plugin"));
    QCOMPARE(this->Dialogs[0].Items, offered);
    QCOMPARE(this->Dialogs[0].Preselected, offered.first());
    QVERIFY2(
      this->Dialogs[0].Label.contains("Select plugin to own node named\n'Lab values'\n(type "),
      qPrintable(this->Dialogs[0].Label));
  }
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::tieWithoutDataNodeSaysNull()
{
  // The "*" claim also applies to an item without a data node, such as the folder below. Equal
  // values of 0.4 force the dialog.
  this->Handler->registerPlugin(
    new qOrvexSubjectHierarchyTestingPlugin("A", Claims{ { "*", 0.4 } }));
  this->Handler->registerPlugin(
    new qOrvexSubjectHierarchyTestingPlugin("B", Claims{ { "*", 0.4 } }));
  this->answerWith("B");
  const vtkIdType folder =
    this->Hierarchy->CreateFolderItem(this->Hierarchy->GetSceneItemID(), "Folder");
  QCOMPARE(this->Hierarchy->GetItemOwnerPluginName(folder), std::string("B"));
  QCOMPARE(this->Dialogs.size(), 1);
  // With no data node to describe, the label falls back to NULL as the name and None as the type.
  QVERIFY(this->Dialogs[0].Label.endsWith("'NULL'\n(type None):"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::electionDuringOpenDialogTakesFirst()
{
  // Two equal claims make both items a tie. The outer item opens the dialog; the inner one is
  // created while that dialog is being answered, goes to A with a warning, and only then is B
  // chosen for the outer one.
  this->registerClaimers({ 0.7, 0.7 });
  vtkIdType inner = 0;
  this->Handler->setSelectionDialogRunner(
    [this, &inner](QInputDialog* dialog)
    {
      this->Dialogs << Shown{ dialog->windowTitle(), dialog->labelText(), {}, {} };
      // A scene event delivered while the user chooses: no second dialog on top of this one.
      inner = this->addTableItem("Inner");
      dialog->setTextValue("B");
      return int(QDialog::Accepted);
    });
  QTest::ignoreMessage(
    QtWarningMsg,
    QRegularExpression(": Plugin selection failed! Returning first available plugin$"));
  const vtkIdType outer = this->addTableItem("Outer");
  // The inner tie must not have reached the runner, which would have called itself again through
  // addTableItem().
  QCOMPARE(this->Dialogs.size(), 1);
  QCOMPARE(this->Hierarchy->GetItemOwnerPluginName(inner), std::string("A"));
  QCOMPARE(this->Hierarchy->GetItemOwnerPluginName(outer), std::string("B"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::newItemsGetOwnersOutsideImport()
{
  this->registerClaimers({ 0.6 });
  // The state has to cover both the adding of the node and the creation of its item, since the
  // handler looks at it when the item is reported.
  this->Scene->StartState(vtkKivoScene::ImportState);
  const vtkIdType imported = this->addTableItem("Imported");
  this->Scene->EndState(vtkKivoScene::ImportState);
  // The end of the import does not make the handler catch up: the item stays without owner until a
  // search is requested for it below.
  QCOMPARE(this->Hierarchy->GetItemOwnerPluginName(imported), std::string());

  const vtkIdType later = this->addTableItem("Later");
  QCOMPARE(this->Hierarchy->GetItemOwnerPluginName(later), std::string("A"));
  // An owner search request elects again.
  this->Hierarchy->RequestOwnerPluginSearch(imported);
  QCOMPARE(this->Hierarchy->GetItemOwnerPluginName(imported), std::string("A"));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::eventsWithoutItemAreDropped()
{
  this->registerClaimers({ 0.6 });
  const vtkIdType scene = this->Hierarchy->GetSceneItemID();
  // Both events share one message, which is announced inside the loop because each announcement
  // covers a single occurrence.
  for (unsigned long event : { 62000ul, 62008ul })
  {
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Invalid event parameters$"));
    this->Hierarchy->InvokeEvent(event, nullptr);
  }
  // This event has its own check and message, so it is tested apart from the two above.
  QTest::ignoreMessage(
    QtCriticalMsg,
    QRegularExpression(": SubjectHierarchyItemsShowInViewRequestedEvent processing failed, "
                       "invalid event data$"));
  this->Hierarchy->InvokeEvent(62011, nullptr);
  // Nothing was elected for "no item", in particular not for the scene item.
  QCOMPARE(this->Hierarchy->GetItemOwnerPluginName(scene), std::string());
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::showsFolderDescendantsOnce()
{
  // The only claim on folders, so this plug-in owns all three items below and its ShownInView list
  // records every request to show one of them.
  auto* owner = new qOrvexSubjectHierarchyTestingPlugin("Owner", Claims{ { "*", 0.3 } });
  this->Handler->registerPlugin(owner);
  const vtkIdType folder =
    this->Hierarchy->CreateFolderItem(this->Hierarchy->GetSceneItemID(), "Folder");
  const vtkIdType child = this->Hierarchy->CreateFolderItem(folder, "Child");
  const vtkIdType grandChild = this->Hierarchy->CreateFolderItem(child, "Grandchild");
  // Drops whatever was recorded while the items were made, leaving only the effect of
  // ShowItemsInView().
  owner->ShownInView.clear();

  vtkNew<vtkIdList> items;
  // The child is listed twice and is also a descendant of the folder, while the grandchild is
  // reached only through its ancestors. Three entries must therefore lead to three different
  // items, each shown once.
  items->InsertNextId(child);
  items->InsertNextId(folder);
  items->InsertNextId(child);
  this->Hierarchy->ShowItemsInView(items, nullptr);
  QList<vtkIdType> shown = owner->ShownInView;
  // The order of showing is left open. Sorted ids match the expected list because the items were
  // created in the order folder, child, grandchild.
  std::sort(shown.begin(), shown.end());
  QCOMPARE(shown, (QList<vtkIdType>{ folder, child, grandChild }));
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::ownerLookup()
{
  // Registered without claims, so it loses the election for the folder to the default plug-in and
  // owns it only once its name is set by hand.
  auto* owner = new qOrvexSubjectHierarchyTestingPlugin("Owner");
  this->Handler->registerPlugin(owner);
  const vtkIdType scene = this->Hierarchy->GetSceneItemID();
  // The scene item has no owner, and that is no error.
  QCOMPARE(this->Handler->getOwnerPluginForSubjectHierarchyItem(scene), nullptr);

  const vtkIdType folder = this->Hierarchy->CreateFolderItem(scene, "Folder");
  QCOMPARE(this->Handler->getOwnerPluginForSubjectHierarchyItem(folder),
           this->Handler->defaultPlugin());
  this->Hierarchy->SetItemOwnerPluginName(folder, "Owner");
  QCOMPARE(this->Handler->getOwnerPluginForSubjectHierarchyItem(folder), owner);
  // An empty owner name is normal for the scene item but an error for any other item, so here the
  // null result comes with a message.
  this->Hierarchy->SetItemOwnerPluginName(folder, "");
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(": Item 'Folder' is not owned by any plugin$"));
  QCOMPARE(this->Handler->getOwnerPluginForSubjectHierarchyItem(folder), nullptr);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::currentItems()
{
  this->Handler->setCurrentItems({ 4, 7 });
  // With several items selected there is no single current one, and the result is 0 rather than
  // the first of them.
  QCOMPARE(this->Handler->currentItem(), vtkIdType(0));
  vtkNew<vtkIdList> list;
  // The list is not empty beforehand, which shows that currentItems() appends: 1 is kept, 4 and 7
  // follow, so there are three ids and index 2 holds 7.
  list->InsertNextId(1);
  this->Handler->currentItems(list);
  QCOMPARE(list->GetNumberOfIds(), vtkIdType(3));
  QCOMPARE(list->GetId(2), vtkIdType(7));
  this->Handler->setCurrentItem(7);
  QCOMPARE(this->Handler->currentItem(), vtkIdType(7));
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(": Invalid item list$"));
  this->Handler->currentItems(nullptr);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::settingsDefaultsAndStorage()
{
  QSettings* settings = qOrvexApplication::application()->settingsDialog()->settings();
  // Values left from an earlier run would hide the defaults checked next.
  settings->remove("SubjectHierarchy");
  QCOMPARE(this->Handler->autoDeleteSubjectHierarchyChildren(), false);
  QCOMPARE(this->Handler->displayPatientIDInSubjectHierarchyItemName(), true);
  QCOMPARE(this->Handler->displayPatientBirthDateInSubjectHierarchyItemName(), false);
  QCOMPARE(this->Handler->displayStudyIDInSubjectHierarchyItemName(), false);
  QCOMPARE(this->Handler->displayStudyDateInSubjectHierarchyItemName(), true);

  // Goes through Qt's property system on purpose: if the name were not a declared, writable
  // property, Qt would only attach a dynamic one and the stored setting would not change.
  this->Handler->setProperty("autoDeleteSubjectHierarchyChildren", true);
  this->Handler->setDisplayStudyDateInSubjectHierarchyItemName(false);
  QCOMPARE(settings->value("SubjectHierarchy/AutoDeleteSubjectHierarchyChildren").toBool(), true);
  QCOMPARE(this->Handler->autoDeleteSubjectHierarchyChildren(), true);
  QCOMPARE(this->Handler->displayStudyDateInSubjectHierarchyItemName(), false);
  settings->remove("SubjectHierarchy");
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::viewActionsReachLogicWhenSet()
{
  // The last argument asks for one view action, which gets the object name EarlyViewAction0
  // expected below.
  auto* early = new qOrvexSubjectHierarchyTestingPlugin("Early", {}, 1);
  this->Handler->registerPlugin(early);
  qOrvexSubjectHierarchyPluginLogic logic;
  QCOMPARE(logic.registeredViewContextMenuActionNames(), QStringList{ "EditPropertiesAction" });
  // Handing over the logic passes on the actions of plug-ins registered before it, so the order of
  // the two steps does not lose any.
  this->Handler->setPluginLogic(&logic);
  // Then those of the plug-ins the logic registered itself
  QStringList builtInActions;
  // Collected from the plug-in itself, so the test does not depend on which actions it brings.
  for (QAction* action : this->Handler->pluginByName("ViewContextMenu")->viewContextMenuActions())
  {
    builtInActions << action->objectName();
  }
  QCOMPARE(logic.registeredViewContextMenuActionNames(),
           (QStringList{ "EditPropertiesAction", "EarlyViewAction0" } + builtInActions));

  auto* late = new qOrvexSubjectHierarchyTestingPlugin("Late", {}, 1);
  late->ViewActions.first()->setObjectName("");
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression(": view context menu action name is not set for Late "
                                          "view action 0, provided subject hierarchy by plugin "
                                          "Late$"));
  this->Handler->registerPlugin(late);
  // An action without a name is warned about but still registered: the two actions checked before
  // plus this one make 3, besides the built-in ones.
  QCOMPARE(logic.registeredViewContextMenuActionNames().size(), 3 + builtInActions.size());

  qOrvexSubjectHierarchyPluginLogic other;
  QTest::ignoreMessage(
    QtCriticalMsg,
    QRegularExpression(": Subject hierarchy plugin logic is a singleton and must not change$"));
  // A second logic is refused, and the first pointer stays in place, as the check below shows.
  this->Handler->setPluginLogic(&other);
  QCOMPARE(this->Handler->pluginLogic(), &logic);
}

//-----------------------------------------------------------------------------
void qOrvexSubjectHierarchyPluginHandlerTest::dumpsContextMenuActions()
{
  auto* plugin = new qOrvexSubjectHierarchyTestingPlugin("Viewer", {}, 2);
  // Moves the second action to the bottom section, which the dump shows as 200, while the first
  // stays at 0. The change of section is what produces the separator line between them.
  qOrvexSubjectHierarchyAbstractPlugin::setActionPosition(
    plugin->ViewActions[1], qOrvexSubjectHierarchyAbstractPlugin::SectionBottom);
  this->Handler->registerPlugin(plugin);
  // Headings appear even for empty menus. No logic is set in this test, so no built-in plug-ins
  // add actions to the text.
  QCOMPARE(this->Handler->dumpContextMenuActions(),
           QString("=== Item context menu ===\n"
                   "\n=== Scene context menu ===\n"
                   "\n=== Visibility context menu ===\n"
                   "\n=== View context menu ===\n"
                   "Viewer view action 0 (0)\n------ (200)\nViewer view action 1 (200)\n"));
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // The tests take the scene and the settings dialog from the application object, so they need the
  // GUI application to exist before they run.
  return qOrvexTestingExecInGUIApplication<qOrvexSubjectHierarchyPluginHandlerTest>(argc, argv);
}

#include "qOrvexSubjectHierarchyPluginHandlerTest.moc"
