/*
 * Drives a node combo box through its public calls, its scene and clicks in its popup, then checks
 * the listed rows, the current node and the order of its signals. Before each test a new scene is
 * filled with two volumes and a model between them, and the scene is released afterwards. Helpers
 * turn rows and signals into lines of text, so a test can compare a whole list or a whole sequence
 * at once. Small subclasses replace the parts that would need a dialog, another node class or
 * another platform style. The last tests look at the row delegates on their own, down to painted
 * pixels.
 */
#include "qKivoNodeComboBox.h"
#include "qKivoNodeComboBoxDelegate.h"
#include "qKivoNodeComboBoxMenuDelegate.h"
#include "qKivoNodeFactory.h"
#include "qKivoSceneModel.h"
#include "qKivoSortFilterProxyModel.h"
#include "qKivoWidgetsTesting.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleOptionMenuItem>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleFactory>
#include <QTest>
#include <QWheelEvent>

#include <vtkKivoCameraNode.h>
#include <vtkKivoInteractionNode.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkKivoScene.h>
#include <vtkCallbackCommand.h>
#include <vtkNew.h>
#include <vtkWeakPointer.h>

// Lets QVariant carry node pointers, which signal spies need to record the arguments of the box's
// signals.
Q_DECLARE_METATYPE(vtkKivoNode*)

using namespace qKivoWidgetsTesting;

namespace
{
/// The rows the inner combo box lists, top to bottom; separators read "separator".
QStringList rowTexts(qKivoNodeComboBox& comboBox)
{
  QStringList texts;
  QComboBox* inner = comboBox.comboBox();
  for (int row = 0; row < inner->count(); ++row)
  {
    // The listed rows are children of the combo box's root index, not top-level rows of the model,
    // so the index has to be built below that root.
    const QModelIndex index = inner->model()->index(row, 0, inner->rootModelIndex());
    texts << (qKivoNodeComboBoxDelegate::isSeparator(index) ? QString("separator")
                                                            : index.data().toString());
  }
  return texts;
}

/// Clicks the row whose text is \a text in the opened popup.
void clickRow(qKivoNodeComboBox& comboBox, const QString& text)
{
  // The whole text must match, and the first match wins. If a node has the same text as an action
  // row, the node is clicked, because node rows come first.
  const int row = rowTexts(comboBox).indexOf(text);
  // A failed QVERIFY2 returns from this helper only; the calling test is marked as failed but goes
  // on running.
  QVERIFY2(row >= 0, qPrintable(text));
  clickPopupRow(comboBox.comboBox(), row);
}

/// Records the signals of a node combo box as readable lines, in order.
struct SignalLog : public QObject
{
  // The log is the receiver of every connection, so they end with it. Only signals sent after its
  // construction are recorded, and tests create it once setup is done.
  explicit SignalLog(qKivoNodeComboBox& comboBox)
  {
    auto name = [](vtkKivoNode* node)
    { return node ? QString::fromUtf8(node->GetName()) : QString("null"); };
    // currentNodeChanged has two overloads, and each needs QOverload to be named. They are logged
    // under different texts so that their order shows.
    connect(&comboBox, QOverload<vtkKivoNode*>::of(&qKivoNodeComboBox::currentNodeChanged), this,
            [this, name](vtkKivoNode* node) { this->Lines << "currentNodeChanged " + name(node); });
    connect(&comboBox, QOverload<bool>::of(&qKivoNodeComboBox::currentNodeChanged), this,
            [this](bool valid)
            { this->Lines << QString("currentNodeChanged(bool) %1").arg(valid); });
    connect(&comboBox, &qKivoNodeComboBox::currentNodeIDChanged, this,
            [this](const QString& id) { this->Lines << "currentNodeIDChanged " + id; });
    connect(&comboBox, &qKivoNodeComboBox::nodeActivated, this,
            [this, name](vtkKivoNode* node) { this->Lines << "nodeActivated " + name(node); });
    connect(&comboBox, &qKivoNodeComboBox::nodeAdded, this,
            [this, name](vtkKivoNode* node) { this->Lines << "nodeAdded " + name(node); });
    connect(&comboBox, &qKivoNodeComboBox::nodeAddedByUser, this,
            [this, name](vtkKivoNode* node) { this->Lines << "nodeAddedByUser " + name(node); });
    connect(&comboBox, &qKivoNodeComboBox::nodeAboutToBeRemoved, this,
            [this, name](vtkKivoNode* node)
            { this->Lines << "nodeAboutToBeRemoved " + name(node); });
  }
  QStringList Lines;
};

/// Answers the rename question without a dialog.
class AnsweredComboBox : public qKivoNodeComboBox
{
public:
  // The answers to give: Accept plays the OK or Cancel button, and a null Answer leaves the
  // suggested name unchanged. Asked collects the questions.
  bool Accept = true;
  QString Answer;
  QStringList Asked;

protected:
  bool askNodeName(const QString& windowTitle, const QString& label, QString& name) override
  {
    // Recorded before the name is replaced, so the last part is the name that the box suggested.
    this->Asked << windowTitle + "|" + label + "|" + name;
    if (this->Accept && !this->Answer.isNull())
    {
      name = this->Answer;
    }
    return this->Accept;
  }
};

/// The volume class under another tag, registered in its place.
class RenamedVolumeNode : public vtkKivoScalarVolumeNode
{
public:
  // Follows the usual VTK New(): the caller owns the first reference, and InitializeObjectBase()
  // completes the construction. vtkNew calls this function too.
  static RenamedVolumeNode* New()
  {
    RenamedVolumeNode* node = new RenamedVolumeNode;
    node->InitializeObjectBase();
    return node;
  }
  // The tag is the only difference from the base class; the class declares no type name of its
  // own. The labels expected for this class, such as "Create new Scan", come from this text.
  const char* GetNodeTagName() override { return "Scan"; }
};

/// A style that says whether combo box popups are menus.
class PopupStyle : public QProxyStyle
{
public:
  // The proxy style takes ownership of the fusion style it is given, so nothing else has to delete
  // it.
  explicit PopupStyle(bool menuPopup)
    : QProxyStyle(QStyleFactory::create("fusion"))
    , MenuPopup(menuPopup)
  {
  }
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override
  {
    // Only this hint is answered here; the others go to the base style, so two instances differ in
    // the kind of popup alone.
    if (hint == QStyle::SH_ComboBox_Popup)
    {
      return this->MenuPopup;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
  bool MenuPopup;
};
} // namespace

// The tests share the members below, which init() sets anew, while each test builds its own combo
// box.
class qKivoNodeComboBoxTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  // Qt Test runs init() before and cleanup() after every test and every data row, so a test may
  // rename or remove nodes without affecting the next one.
  void init();
  void cleanup();

  void withoutSceneNothingIsListed();
  void requestedNodeIsSelectedOnceASceneIsSet();
  void rowsOfTheList_data();
  void rowsOfTheList();
  void defaultTextNamesTheFirstNodeType();
  void emptyNodeTypesAreDropped();
  void noneRowAndIndexSelection();
  void selectingByIDConfirmsTheRow();
  void selectingTheCurrentRowAgainAfterAnIndexChange();
  void otherSceneKeepsTheSelectionByID();
  void removedCurrentNodeMovesTheSelection();
  void movingOntoAnActionRowSelectsTheLastNode();
  void createRowAddsANodeAndSelectsIt();
  void createRowWithoutSelectionKeepsTheCurrentNode();
  void deleteRowRemovesTheCurrentNode();
  void userActionsAreTriggeredByTheirOwnRow();
  void nodeRowsNeverRunActions();
  void conflictingActionsAreRefused();
  void addNodeOfAnotherTypeIsRefused();
  void editAsksTheInteractionNode();
  void renameAsksForTheNewName();
  void createAndRenameRow();
  void attributesFilterAndAreStamped();
  void baseNamesNeedNodeTypes();
  void registeredClassesRefreshLabels();
  void delegateFollowsTheStyle();
  void delegatesPaintSeparatorsAndFocusedRows();

private:
  // The scene is owned here through the reference from New(). The node pointers are plain ones
  // into that scene: they must not be used once their node is removed or cleanup() has run.
  vtkKivoScene* Scene = nullptr;
  vtkKivoNode* CT = nullptr;
  vtkKivoNode* MR = nullptr;
  vtkKivoNode* Skull = nullptr;
};

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::initTestCase()
{
  // Registers the type under the name that appears in signal signatures, so it can be looked up by
  // that name at run time.
  qRegisterMetaType<vtkKivoNode*>("vtkKivoNode*");
  // A fixed style keeps the popup, and so the clicks in it, the same on every platform.
  QApplication::setStyle(QStyleFactory::create("fusion"));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::init()
{
  this->Scene = vtkKivoScene::New();
  this->CT = addNode(this->Scene, vtkKivoScalarVolumeNode::New(), "CT");
  // The model is added between the two volumes, so a list of volumes has to skip a node and cannot
  // simply be a run of neighbouring rows.
  this->Skull = addNode(this->Scene, vtkKivoModelNode::New(), "Skull");
  this->MR = addNode(this->Scene, vtkKivoScalarVolumeNode::New(), "MR");
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::cleanup()
{
  // Gives back the reference taken by New() in init().
  this->Scene->Delete();
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::withoutSceneNothingIsListed()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  // Even the None row needs a scene: although it is enabled here, the count below is zero.
  comboBox.setNoneEnabled(true);
  QVERIFY(!comboBox.isEnabled());
  QCOMPARE(comboBox.nodeCount(), 0);
  QCOMPARE(comboBox.currentNode(), static_cast<vtkKivoNode*>(nullptr));
  QCOMPARE(comboBox.currentNodeID(), QString());
  QCOMPARE(comboBox.nodes(), QList<vtkKivoNode*>());
  QCOMPARE(comboBox.comboBox()->count(), 0);
  QVERIFY(comboBox.sortFilterProxyModel());
  QCOMPARE(comboBox.sceneModel(), qobject_cast<qKivoSceneModel*>(comboBox.rootModel()));

  // Without a request the first node row is current once the list is filled, and is
  // announced as every other change of the current node.
  comboBox.setNoneEnabled(false);
  SignalLog log(comboBox);
  comboBox.setKivoScene(this->Scene);
  QVERIFY(comboBox.isEnabled());
  QCOMPARE(comboBox.nodeCount(), 2);
  QCOMPARE(comboBox.currentNode(), this->CT);
  QCOMPARE(comboBox.comboBox()->currentText(), QString("CT"));
  // The filter keeps the lines about the current node and leaves out other signals that filling
  // the list may cause.
  QCOMPARE(log.Lines.filter("currentNode"),
           QStringList({ "currentNodeChanged CT", "currentNodeChanged(bool) 1",
                         QString("currentNodeIDChanged ") + this->CT->GetID() }));
  QCOMPARE(comboBox.nodes(), QList<vtkKivoNode*>({ this->CT, this->MR }));

  QSignalSpy changed(&comboBox, SIGNAL(currentNodeIDChanged(QString)));
  comboBox.setKivoScene(this->Scene); // the same scene: nothing at all
  QCOMPARE(changed.count(), 0);

  // Taking the scene away disables the box again and leaves it without nodes.
  comboBox.setKivoScene(nullptr);
  QVERIFY(!comboBox.isEnabled());
  QCOMPARE(comboBox.nodeCount(), 0);
  QCOMPARE(comboBox.currentNode(), static_cast<vtkKivoNode*>(nullptr));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::requestedNodeIsSelectedOnceASceneIsSet()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  // Both requests arrive before there is a scene and can only be remembered. The second one asks
  // by ID and replaces the first.
  comboBox.setCurrentNode(this->CT);
  comboBox.setCurrentNodeID(this->MR->GetID()); // the last request wins
  SignalLog log(comboBox);
  comboBox.setKivoScene(this->Scene);
  QCOMPARE(comboBox.currentNode(), this->MR);
  // Only the last four lines are compared, so the test does not fix what is reported while the
  // list fills up before the request is applied.
  QCOMPARE(
    log.Lines.mid(log.Lines.count() - 4),
    QStringList({ "currentNodeChanged MR", "currentNodeChanged(bool) 1",
                  QString("currentNodeIDChanged ") + this->MR->GetID(), "nodeActivated MR" }));

  // The request is applied once and then forgotten.
  comboBox.setKivoScene(nullptr);
  // A request that was still remembered would select MR again; the first row, CT, shows that it is
  // gone.
  comboBox.setKivoScene(this->Scene);
  QCOMPARE(comboBox.currentNode(), this->CT);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::rowsOfTheList_data()
{
  QTest::addColumn<QStringList>("nodeTypes");
  // Each entry is a node type, "=" and its label. The word "none" in place of a type sets the text
  // of the None row.
  QTest::addColumn<QStringList>("labels"); // type=label
  QTest::addColumn<bool>("none");
  QTest::addColumn<bool>("add");
  QTest::addColumn<bool>("remove");
  QTest::addColumn<bool>("edit");
  QTest::addColumn<bool>("rename");
  QTest::addColumn<QStringList>("userActions");
  QTest::addColumn<QStringList>("expected");

  const QStringList volumes{ "vtkKivoScalarVolumeNode" };
  const QStringList none;
  // With a single node type the labels use the display name of its class, "Volume".
  QTest::newRow("defaults: nodes, separator, create and delete")
    << volumes << none << false << true << true << false << false << none
    << QStringList({ "CT", "MR", "separator", "Create new Volume", "Delete current Volume" });
  QTest::newRow("None row first, with its own text")
    << volumes << QStringList({ "none=Nothing" }) << true << false << false << false << false
    << none << QStringList({ "Nothing", "CT", "MR" });
  // Nodes keep the order of the scene (CT, Skull, MR) while the create rows follow the order of
  // the node types. The delete row covers both types, so it says "node" instead of a label.
  QTest::newRow("two node types: one create row each, delete names a node")
    << QStringList({ "vtkKivoModelNode", "vtkKivoScalarVolumeNode" })
    << QStringList({ "vtkKivoModelNode=Model", "vtkKivoScalarVolumeNode=Markup" }) << false << true
    << true << false << false << none
    << QStringList({ "CT", "Skull", "MR", "separator", "Create new Model", "Create new Markup",
                     "Delete current node" });
  QTest::newRow("rename on: rename row first and create-as after create")
    << volumes << none << false << true << true << false << true << none
    << QStringList({ "CT", "MR", "separator", "Rename current Volume", "Create new Volume",
                     "Create new Volume as...", "Delete current Volume" });
  // Fixes the full order: None, nodes, separator, rename, edit, create, create as, delete, and the
  // user's actions at the end.
  QTest::newRow("every row") << volumes << none << true << true << true << true << true
                             << QStringList({ "Export" })
                             << QStringList({ "None", "CT", "MR", "separator",
                                              "Rename current Volume", "Edit current Volume",
                                              "Create new Volume", "Create new Volume as...",
                                              "Delete current Volume", "Export" });
  // The separator exists only to part nodes from actions, so it goes away with the last action.
  QTest::newRow("all off: no separator") << volumes << none << false << false << false << false
                                         << false << none << QStringList({ "CT", "MR" });
  QTest::newRow("all off with a user action: separator and the action")
    << volumes << none << false << false << false << false << false << QStringList({ "Export" })
    << QStringList({ "CT", "MR", "separator", "Export" });
  // Adding is enabled, but without a node type there is no class to create, so no create row is
  // expected.
  QTest::newRow("no node types: every node, labels name a node")
    << none << none << false << true << true << false << false << none
    << QStringList({ "separator", "Delete current node" });
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::rowsOfTheList()
{
  QFETCH(QStringList, nodeTypes);
  QFETCH(QStringList, labels);
  QFETCH(bool, none);
  QFETCH(bool, add);
  QFETCH(bool, remove);
  QFETCH(bool, edit);
  QFETCH(bool, rename);
  QFETCH(QStringList, userActions);
  QFETCH(QStringList, expected);

  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes(nodeTypes);
  for (const QString& label : labels)
  {
    const QStringList parts = label.split('=');
    if (parts.first() == "none")
    {
      comboBox.setNoneDisplay(parts.last());
    }
    else
    {
      comboBox.setNodeTypeLabel(parts.last(), parts.first());
    }
  }
  // The scene is set before the switches below, so every change of a switch has to update a list
  // that is already filled.
  comboBox.setKivoScene(this->Scene);
  comboBox.setNoneEnabled(none);
  comboBox.setAddEnabled(add);
  comboBox.setRemoveEnabled(remove);
  comboBox.setEditEnabled(edit);
  comboBox.setRenameEnabled(rename);
  QList<QAction*> actions;
  for (const QString& text : userActions)
  {
    // The combo box is the parent of the action and deletes it.
    actions << new QAction(text, &comboBox);
    comboBox.addMenuAction(actions.last());
  }
  if (nodeTypes.isEmpty())
  {
    // Every class is offered: show only the rows after the nodes.
    QStringList rows = rowTexts(comboBox);
    QCOMPARE(rows.mid(rows.indexOf("separator")), expected);
    return;
  }
  QCOMPARE(rowTexts(comboBox), expected);
  // nodeCount() counts nodes only; the None row, the separator and the actions are left out.
  QCOMPARE(comboBox.nodeCount(), comboBox.nodes().count());

  // Action rows can be clicked, never chosen.
  const QModelIndex last = comboBox.model()->index(comboBox.comboBox()->count() - 1, 0,
                                                   comboBox.comboBox()->rootModelIndex());
  QCOMPARE(bool(last.flags() & Qt::ItemIsSelectable),
           !add && !remove && !edit && !rename && userActions.isEmpty());
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::defaultTextNamesTheFirstNodeType()
{
  qKivoNodeComboBox comboBox;
  // Reads the inner combo box's text by property name each time it is called, so it sees the
  // effect of every call below.
  auto defaultText = [&comboBox]()
  { return comboBox.comboBox()->property("defaultText").toString(); };
  QCOMPARE(defaultText(), QString("Select a node"));
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode", "vtkKivoModelNode" });
  QCOMPARE(defaultText(), QString("Select a node")); // no scene to name the class
  comboBox.setKivoScene(this->Scene);
  QCOMPARE(defaultText(), QString("Select a Volume"));
  // A label given by the caller takes precedence over the display name that the scene knows for
  // the class.
  comboBox.setNodeTypeLabel("Image", "vtkKivoScalarVolumeNode");
  QCOMPARE(defaultText(), QString("Select a Image"));
  QCOMPARE(comboBox.nodeTypeLabel("vtkKivoModelNode"), QString("Model"));
  comboBox.setNodeTypeLabel("", "vtkKivoScalarVolumeNode");
  QCOMPARE(defaultText(), QString("Select a Volume"));

  // ignoreMessage() has to come before the call that warns. The test also fails if the message
  // never arrives, so it checks the warning as well as silencing it.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("setNodeTypeLabel.* failed: nodeType is invalid"));
  comboBox.setNodeTypeLabel("Thing", "");
  QCOMPARE(comboBox.nodeTypeLabel(""), QString("node"));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::emptyNodeTypesAreDropped()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "", "vtkKivoModelNode" });
  QCOMPARE(comboBox.nodeTypes(), QStringList({ "vtkKivoModelNode" }));
  comboBox.setKivoScene(this->Scene);
  QCOMPARE(comboBox.nodes(), QList<vtkKivoNode*>({ this->Skull }));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::noneRowAndIndexSelection()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  comboBox.setNoneEnabled(true);
  comboBox.setKivoScene(this->Scene);
  QCOMPARE(comboBox.currentNode(), static_cast<vtkKivoNode*>(nullptr)); // the None row
  QCOMPARE(comboBox.comboBox()->currentIndex(), 0);
  // Node indexes leave out the None row: index 0 is CT although CT is row 1 of the combo box. With
  // two nodes, index 2 is past the end and gives null.
  QCOMPARE(comboBox.nodeFromIndex(0), this->CT);
  QCOMPARE(comboBox.nodeFromIndex(2), static_cast<vtkKivoNode*>(nullptr));

  comboBox.setCurrentNodeIndex(1);
  QCOMPARE(comboBox.currentNode(), this->MR);
  SignalLog log(comboBox);
  comboBox.setCurrentNodeIndex(-1);
  // Clearing the selection sends both overloads and an ID without text, but no nodeActivated,
  // unlike a selection by ID.
  QCOMPARE(log.Lines, QStringList({ "currentNodeChanged null", "currentNodeChanged(bool) 0",
                                    "currentNodeIDChanged " }));
  comboBox.setCurrentNodeIndex(0);
  log.Lines.clear();
  // The index is 2 here. Starting from CT, the change to the None row gives one line from each of
  // the three signals.
  comboBox.setCurrentNodeIndex(comboBox.nodeCount()); // past the end: the None row
  QCOMPARE(log.Lines.count(), 3);
  QCOMPARE(comboBox.comboBox()->currentIndex(), 0);

  // Without a None row the same calls leave no row current.
  comboBox.setNoneEnabled(false);
  comboBox.setCurrentNodeIndex(0);
  QCOMPARE(comboBox.currentNode(), this->CT);
  comboBox.setCurrentNodeIndex(-1);
  // Row -1 is the combo box's state without a current row, which shows that no node row is chosen
  // as a replacement.
  QCOMPARE(comboBox.comboBox()->currentIndex(), -1);
  QCOMPARE(comboBox.currentNode(), static_cast<vtkKivoNode*>(nullptr));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::selectingByIDConfirmsTheRow()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  comboBox.setKivoScene(this->Scene);
  QCOMPARE(comboBox.currentNode(), this->CT);

  SignalLog log(comboBox);
  comboBox.setCurrentNodeID(this->CT->GetID());
  // Selecting the node that is already current is silent; not even nodeActivated is sent.
  QCOMPARE(log.Lines, QStringList());

  comboBox.setCurrentNodeID(this->MR->GetID());
  // A selection by ID ends with nodeActivated, after the three signals of the change, as if the
  // user had confirmed the row.
  QCOMPARE(log.Lines, QStringList({ "currentNodeChanged MR", "currentNodeChanged(bool) 1",
                                    QString("currentNodeIDChanged ") + this->MR->GetID(),
                                    "nodeActivated MR" }));
  // A node the box does not list selects nothing, without a message.
  log.Lines.clear();
  // Skull is in the scene but its class is not among the node types, so the box has no row for it
  // and the current node becomes null.
  comboBox.setCurrentNodeID(this->Skull->GetID());
  QCOMPARE(comboBox.currentNode(), static_cast<vtkKivoNode*>(nullptr));
  QCOMPARE(log.Lines.first(), QString("currentNodeChanged null"));

  QTest::ignoreMessage(QtWarningMsg, "This function is deprecated. Use setCurrentNodeID() instead");
  comboBox.setCurrentNode(QString(this->CT->GetID()));
  QTest::ignoreMessage(QtWarningMsg, "This function is deprecated. Use currentNodeID() instead");
  QCOMPARE(comboBox.currentNodeId(), QString(this->CT->GetID()));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::selectingTheCurrentRowAgainAfterAnIndexChange()
{
  // The popup's current row stays on a node selected by ID while the box
  // moves to the None row by index; selecting that node again must work.
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  comboBox.setNoneEnabled(true);
  comboBox.setKivoScene(this->Scene);
  comboBox.setCurrentNodeID(this->MR->GetID());
  // Selects the None row by index, which is the step that makes the popup's row and the box's row
  // differ.
  comboBox.setCurrentNodeIndex(-1);
  QCOMPARE(comboBox.currentNode(), static_cast<vtkKivoNode*>(nullptr));
  // This must not be taken for a repeated selection and skipped just because the popup's row is
  // still on MR.
  comboBox.setCurrentNodeID(this->MR->GetID());
  QCOMPARE(comboBox.currentNode(), this->MR);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::otherSceneKeepsTheSelectionByID()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  comboBox.setKivoScene(this->Scene);
  comboBox.setCurrentNode(this->MR);

  vtkNew<vtkKivoScene> other;
  vtkNew<vtkKivoScalarVolumeNode> first;
  first->SetName("First");
  // This node comes first in the list, so a box that fell back to the first row instead of
  // matching the ID would be caught.
  other->AddNode(first);
  vtkNew<vtkKivoScalarVolumeNode> sameID;
  sameID->SetName("Same ID");
  // Takes over MR's ID before being added, so it is the node that the ID of the old selection
  // finds in this scene.
  sameID->SetID(this->MR->GetID());
  other->AddNode(sameID);
  comboBox.setKivoScene(other);
  QCOMPARE(comboBox.currentNode(), sameID.GetPointer());

  vtkNew<vtkKivoScene> unrelated;
  vtkNew<vtkKivoScalarVolumeNode> stranger;
  stranger->SetID("vtkKivoScalarVolumeNodeOther");
  unrelated->AddNode(stranger);
  comboBox.setKivoScene(unrelated);
  // This scene does hold a volume, but none with the remembered ID. The box then selects nothing
  // instead of the first node, as it would without a previous selection.
  QCOMPARE(comboBox.currentNode(), static_cast<vtkKivoNode*>(nullptr));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::removedCurrentNodeMovesTheSelection()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  comboBox.setNoneEnabled(true);
  comboBox.setKivoScene(this->Scene);
  comboBox.setCurrentNode(this->MR);
  SignalLog log(comboBox);

  // The row below the removed one is an action row: the last node takes over.
  this->Scene->RemoveNode(this->MR);
  // The removal is announced first, while the node can still be used and before the selection
  // moves away from it.
  QCOMPARE(log.Lines.first(), QString("nodeAboutToBeRemoved MR"));
  QCOMPARE(comboBox.currentNode(), this->CT);
  QVERIFY(log.Lines.contains("currentNodeChanged CT"));

  log.Lines.clear();
  this->Scene->RemoveNode(this->CT);
  // No node is left to take over, so the None row becomes current and the change is reported with
  // a null node.
  QCOMPARE(comboBox.currentNode(), static_cast<vtkKivoNode*>(nullptr));
  QCOMPARE(comboBox.comboBox()->currentIndex(), 0); // the None row
  QCOMPARE(log.Lines.first(), QString("nodeAboutToBeRemoved CT"));
  QVERIFY(log.Lines.contains("currentNodeChanged null"));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::movingOntoAnActionRowSelectsTheLastNode()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  comboBox.setKivoScene(this->Scene);
  comboBox.setCurrentNode(this->MR);
  SignalLog log(comboBox);
  // The rows are CT (0), MR (1), the separator (2) and the create row (3). An action row cannot
  // stay current, so the selection returns to the last node.
  comboBox.comboBox()->setCurrentIndex(3); // "Create new Volume"
  QCOMPARE(comboBox.currentNode(), this->MR);
  // Listeners must not see a moment without a node while the selection is being corrected.
  QVERIFY(!log.Lines.join(' ').contains("null"));

  // Without node rows, nothing names the action row.
  qKivoNodeComboBox emptyBox;
  // init() adds no camera, so the list starts with the separator at row 0 and the create row at
  // row 1.
  emptyBox.setNodeTypes({ "vtkKivoCameraNode" });
  emptyBox.setKivoScene(this->Scene);
  SignalLog emptyLog(emptyBox);
  emptyBox.comboBox()->setCurrentIndex(1);
  QCOMPARE(emptyLog.Lines, QStringList());
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::createRowAddsANodeAndSelectsIt()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  // The base name replaces the class's display name in the names of new nodes; the create row
  // keeps its label.
  comboBox.setBaseName("Scan");
  QCOMPARE(comboBox.baseName(), QString("Scan"));
  comboBox.setKivoScene(this->Scene);
  comboBox.show();
  // The popup can be clicked only once the window is on screen.
  QVERIFY(QTest::qWaitForWindowExposed(&comboBox));
  SignalLog log(comboBox);

  clickRow(comboBox, "Create new Volume");
  // The popup may close a little later than the click, so this waits for it instead of checking
  // once.
  QTRY_VERIFY(!comboBox.comboBox()->view()->isVisible());
  vtkKivoNode* created = comboBox.currentNode();
  QVERIFY(created && created != this->CT && created != this->MR);
  QCOMPARE(QString::fromUtf8(created->GetName()), QString("Scan"));
  // The order matters to listeners: the node is in the list before it becomes current, and
  // nodeAddedByUser comes last, when it is already selected.
  QCOMPARE(log.Lines,
           QStringList({ "nodeAdded Scan", "currentNodeChanged Scan", "currentNodeChanged(bool) 1",
                         QString("currentNodeIDChanged ") + created->GetID(), "nodeActivated Scan",
                         "nodeAddedByUser Scan" }));
  // "Scan" is taken by the node just created, so the next one gets a numbered name.
  QCOMPARE(comboBox.addNode()->GetName(), std::string("Scan_1"));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::createRowWithoutSelectionKeepsTheCurrentNode()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  comboBox.setSelectNodeUponCreation(false);
  comboBox.setKivoScene(this->Scene);
  QSignalSpy addedByUser(&comboBox, &qKivoNodeComboBox::nodeAddedByUser);
  // Naming the type is allowed as long as it is among the node types. The call counts as an
  // addition by the user even though no row was clicked.
  vtkKivoNode* created = comboBox.addNode("vtkKivoScalarVolumeNode");
  QVERIFY(created);
  QCOMPARE(QString::fromUtf8(created->GetName()), QString("Volume"));
  QCOMPARE(addedByUser.count(), 1);
  // The new node is added and reported, but CT stays current because selecting upon creation is
  // off.
  QCOMPARE(comboBox.currentNode(), this->CT);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::deleteRowRemovesTheCurrentNode()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  comboBox.setKivoScene(this->Scene);
  comboBox.setCurrentNode(this->CT);
  comboBox.show();
  QVERIFY(QTest::qWaitForWindowExposed(&comboBox));
  // A weak pointer becomes null when its node is deleted. It is needed for the check below, since
  // the plain pointer in CT would keep its old value.
  vtkWeakPointer<vtkKivoNode> ct = this->CT;
  clickRow(comboBox, "Delete current Volume");
  QVERIFY(!ct); // removed and released, without a question
  QCOMPARE(comboBox.nodes(), QList<vtkKivoNode*>({ this->MR }));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::userActionsAreTriggeredByTheirOwnRow()
{
  // "Export" is a prefix of "Export all": a click on "Export all" must not
  // trigger "Export", whichever was added first.
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  comboBox.setKivoScene(this->Scene);
  // The actions have no parent and are declared after the box, so they are destroyed before it.
  QAction exportOne("Export", nullptr);
  QAction exportAll("Export all", nullptr);
  comboBox.addMenuAction(&exportOne);
  comboBox.addMenuAction(&exportAll);
  QSignalSpy one(&exportOne, &QAction::triggered);
  QSignalSpy all(&exportAll, &QAction::triggered);
  comboBox.show();
  QVERIFY(QTest::qWaitForWindowExposed(&comboBox));

  clickRow(comboBox, "Export all");
  // Checking both spies shows that the right action ran once and the one with the shorter text not
  // at all.
  QCOMPARE(all.count(), 1);
  QCOMPARE(one.count(), 0);
  clickRow(comboBox, "Export");
  QCOMPARE(one.count(), 1);
  QCOMPARE(all.count(), 1);
  QCOMPARE(comboBox.currentNode(), this->CT); // never current
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::nodeRowsNeverRunActions()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  // Gives a node the exact text of an action row, so the two can be told apart only by the kind of
  // row.
  this->MR->SetName("Delete current Volume");
  comboBox.setKivoScene(this->Scene);
  comboBox.show();
  QVERIFY(QTest::qWaitForWindowExposed(&comboBox));
  clickRow(comboBox, "Delete current Volume"); // the node row comes first
  // Had the click run the delete action, the current node CT would be gone; instead MR is selected
  // and both nodes are still present.
  QTRY_COMPARE(comboBox.currentNode(), this->MR);
  QVERIFY(this->Scene->IsNodePresent(this->MR));
  QVERIFY(this->Scene->IsNodePresent(this->CT));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::conflictingActionsAreRefused()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  comboBox.setKivoScene(this->Scene);

  // This text begins with "Delete current", like the delete row that is enabled by default, so the
  // action is refused.
  QAction deleteLike("Delete current thing", nullptr);
  QTest::ignoreMessage(QtDebugMsg, "addMenuAction: warning: the text on this action, Delete "
                                   "current thing, matches the start of an enabled default action "
                                   "text and will not get triggered, not adding it.");
  comboBox.addMenuAction(&deleteLike);

  // Turning the create row off frees the start "Create new" for the user's action below.
  comboBox.setAddEnabled(false);
  QAction createLike("Create new folder", nullptr);
  comboBox.addMenuAction(&createLike);
  QAction duplicate("Create new folder", nullptr);
  QTest::ignoreMessage(QtDebugMsg,
                       "addMenuAction: duplicate action text of Create new folder, not adding "
                       "this action");
  comboBox.addMenuAction(&duplicate);
  // The conflict also works the other way round: an enabled switch may not take a start that a
  // user's action already uses. The text has to match exactly, including both spaces after "new".
  QTest::ignoreMessage(QtDebugMsg, "setAddEnabled: An action starting with name Create new  "
                                   "already exists. Not enabling this property.");
  comboBox.setAddEnabled(true);
  QVERIFY(!comboBox.addEnabled());
  // Skips the two node rows, CT and MR. The refused actions are missing and the accepted one
  // stands once, after the delete row.
  QCOMPARE(rowTexts(comboBox).mid(2),
           QStringList({ "separator", "Delete current Volume", "Create new folder" }));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::addNodeOfAnotherTypeIsRefused()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  comboBox.setKivoScene(this->Scene);
  QSignalSpy addedByUser(&comboBox, &qKivoNodeComboBox::nodeAddedByUser);
  QTest::ignoreMessage(QtWarningMsg, "qKivoNodeComboBox::addNode() attempted with node type "
                                     "vtkKivoModelNode, which is not among the allowed node types");
  // A refused type gives null, with no node added by the user and no change of the current node.
  QCOMPARE(comboBox.addNode("vtkKivoModelNode"), static_cast<vtkKivoNode*>(nullptr));
  QCOMPARE(addedByUser.count(), 0);
  QCOMPARE(comboBox.currentNode(), this->CT);

  qKivoNodeComboBox withoutTypes;
  withoutTypes.setKivoScene(this->Scene);
  // With no node types there is no first type to fall back on, so the call without an argument
  // creates nothing.
  QCOMPARE(withoutTypes.addNode(), static_cast<vtkKivoNode*>(nullptr));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::editAsksTheInteractionNode()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  comboBox.setEditEnabled(true);
  comboBox.setKivoScene(this->Scene);
  QSignalSpy aboutToBeEdited(&comboBox, &qKivoNodeComboBox::nodeAboutToBeEdited);

  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("editCurrentNode.* failed: interaction node not found "
                                          "with singleton tag Singleton$"));
  comboBox.editCurrentNode();
  // nodeAboutToBeEdited is sent even if no interaction node is there to take the request.
  QCOMPARE(aboutToBeEdited.count(), 1);

  vtkNew<vtkKivoInteractionNode> interaction;
  this->Scene->AddNode(interaction);
  QList<vtkKivoNode*> edited;
  vtkNew<vtkCallbackCommand> observer;
  // The callback has to be a plain function, so the lambda captures nothing and gets the list
  // through the client data.
  observer->SetClientData(&edited);
  observer->SetCallback(
    [](vtkObject*, unsigned long, void* clientData, void* callData) {
      // The event carries the node to edit as its call data.
      static_cast<QList<vtkKivoNode*>*>(clientData)->append(static_cast<vtkKivoNode*>(callData));
    });
  interaction->AddObserver(vtkKivoInteractionNode::EditNodeEvent, observer);
  comboBox.show();
  QVERIFY(QTest::qWaitForWindowExposed(&comboBox));
  clickRow(comboBox, "Edit current Volume");
  // Clicking the row leads to the interaction node, which is handed the current node exactly once.
  QCOMPARE(edited, QList<vtkKivoNode*>({ this->CT }));
  QCOMPARE(aboutToBeEdited.count(), 2);

  comboBox.setInteractionNodeSingletonTag("");
  comboBox.editCurrentNode();
  // After the tag is changed the signal is still sent, but the interaction node receives no
  // further event: the list stays at one entry.
  QCOMPARE(aboutToBeEdited.count(), 3);
  QCOMPARE(edited.count(), 1);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::renameAsksForTheNewName()
{
  // A plain combo box would open a dialog here and wait for the user; this one answers at once.
  AnsweredComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  comboBox.setRenameEnabled(true);
  comboBox.setKivoScene(this->Scene);
  QSignalSpy renamed(&comboBox, &qKivoNodeComboBox::currentNodeRenamed);

  comboBox.Answer = "Head CT";
  comboBox.show();
  QVERIFY(QTest::qWaitForWindowExposed(&comboBox));
  clickRow(comboBox, "Rename current Volume");
  // The window title uses the label of the class, and the suggested text is the node's present
  // name.
  QCOMPARE(comboBox.Asked, QStringList({ "Rename Volume|New name:|CT" }));
  QCOMPARE(QString::fromUtf8(this->CT->GetName()), QString("Head CT"));
  QCOMPARE(renamed.count(), 1);
  QCOMPARE(renamed.at(0).at(0).toString(), QString("Head CT"));
  // The row shows the node's new name without the list being set up again.
  QCOMPARE(rowTexts(comboBox).first(), QString("Head CT"));

  // Accepting the unchanged text still renames; cancelling does nothing.
  comboBox.Answer = QString();
  comboBox.renameCurrentNode();
  // The suggested name comes back unchanged, and the signal is sent all the same, since accepting
  // is what counts.
  QCOMPARE(renamed.count(), 2);
  comboBox.Accept = false;
  comboBox.renameCurrentNode();
  QCOMPARE(renamed.count(), 2);

  // Without a current node no question is asked.
  comboBox.setNoneEnabled(true);
  // Moves to the None row, so there is no node to rename.
  comboBox.setCurrentNodeIndex(-1);
  comboBox.Asked.clear();
  comboBox.renameCurrentNode();
  QCOMPARE(comboBox.Asked, QStringList());
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::createAndRenameRow()
{
  AnsweredComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoModelNode", "vtkKivoScalarVolumeNode" });
  comboBox.setRenameEnabled(true);
  comboBox.setKivoScene(this->Scene);
  comboBox.Answer = "Brain";
  comboBox.show();
  QVERIFY(QTest::qWaitForWindowExposed(&comboBox));
  // Volume is the second node type, so this shows that each row creates its own class and not the
  // first one in the list.
  clickRow(comboBox, "Create new Volume as...");
  vtkKivoNode* created = comboBox.currentNode();
  QVERIFY(created && created->IsA("vtkKivoScalarVolumeNode"));
  QCOMPARE(QString::fromUtf8(created->GetName()), QString("Brain"));
  // The node's default name, "Volume", is offered in the question and then replaced by the answer.
  QCOMPARE(comboBox.Asked, QStringList({ "Rename Volume|New name:|Volume" }));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::attributesFilterAndAreStamped()
{
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode", "vtkKivoModelNode" });
  this->MR->SetAttribute("Modality", "MR");
  comboBox.setKivoScene(this->Scene);
  comboBox.addAttribute("vtkKivoScalarVolumeNode", "Modality", "MR");
  // The filter applies to the volume class alone. CT lacks the attribute and drops out, while
  // Skull, a model, stays without having it.
  QCOMPARE(comboBox.nodes(), QList<vtkKivoNode*>({ this->Skull, this->MR }));

  // Stamped on nodes of every class the box creates.
  vtkKivoNode* model = comboBox.addNode("vtkKivoModelNode");
  // The filter was given for volumes, yet the model created here gets the attribute too, because
  // the factory keeps attributes without regard to class.
  QCOMPARE(QString::fromUtf8(model->GetAttribute("Modality")), QString("MR"));
  vtkKivoNode* volume = comboBox.addNode("vtkKivoScalarVolumeNode");
  // Without the stamp a new volume would be hidden by the box's own filter as soon as it was
  // created.
  QVERIFY(comboBox.nodes().contains(volume));

  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^vtkKivoScalarVolumeNode does not have a "
                                                        "LabelMap attribute anymore.*"));
  comboBox.addAttribute("vtkKivoScalarVolumeNode", "LabelMap", "1");
  // The refused attribute must reach neither the filter nor the factory, so both are checked.
  QVERIFY(!comboBox.sortFilterProxyModel()
             ->attributeFilter("vtkKivoScalarVolumeNode", "LabelMap")
             .isValid());
  QCOMPARE(comboBox.nodeFactory()->attribute("LabelMap"), QString());
  comboBox.addAttribute("vtkKivoModelNode", "LabelMap", "1"); // another class is fine
  QCOMPARE(comboBox.nodeFactory()->attribute("LabelMap"), QString("1"));

  // Removing the attribute undoes both effects: the factory stops stamping it, and CT is listed
  // again.
  comboBox.removeAttribute("vtkKivoScalarVolumeNode", "Modality");
  QCOMPARE(comboBox.nodeFactory()->attribute("Modality"), QString());
  QVERIFY(comboBox.nodes().contains(this->CT));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::baseNamesNeedNodeTypes()
{
  qKivoNodeComboBox comboBox;
  QTest::ignoreMessage(QtWarningMsg,
                       "qKivoNodeComboBox::setBaseName failed: no node types have been set yet");
  // Without node types there is no class to attach the name to, so the call only warns.
  comboBox.setBaseName("Scan");
  QTest::ignoreMessage(QtWarningMsg,
                       "qKivoNodeComboBox::baseName failed: no node types have been set yet");
  QCOMPARE(comboBox.baseName(), QString());

  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode", "vtkKivoModelNode" });
  comboBox.setBaseName("Scan");
  // Setting a base name without a class applies it to every node type; this reads it back for the
  // second one.
  QCOMPARE(comboBox.baseName("vtkKivoModelNode"), QString("Scan"));
  // A class given by name need not be among the node types. The name is kept in the factory.
  comboBox.setBaseName("Eye", "vtkKivoCameraNode"); // any class
  QCOMPARE(comboBox.nodeFactory()->baseName("vtkKivoCameraNode"), QString("Eye"));
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::registeredClassesRefreshLabels()
{
  // A class registered again with another prototype gets another display name.
  qKivoNodeComboBox comboBox;
  comboBox.setNodeTypes({ "vtkKivoScalarVolumeNode" });
  comboBox.setKivoScene(this->Scene);
  comboBox.setCurrentNode(this->MR);
  // Created after MR is selected, so it counts only what the new registration causes.
  QSignalSpy changed(&comboBox, SIGNAL(currentNodeIDChanged(QString)));
  vtkNew<RenamedVolumeNode> prototype;
  this->Scene->RegisterNodeClass(prototype);
  QCOMPARE(comboBox.comboBox()->property("defaultText").toString(), QString("Select a Scan"));
  QVERIFY(rowTexts(comboBox).contains("Create new Scan"));
  // Refreshing the labels must not disturb the selection: MR stays current and no change is
  // reported.
  QCOMPARE(comboBox.currentNode(), this->MR);
  QCOMPARE(changed.count(), 0);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::delegateFollowsTheStyle()
{
  qKivoNodeComboBox comboBox;
  QComboBox* inner = comboBox.comboBox();
  // The first and third style both ask for a menu popup, so moving from one to the other changes
  // the style object but not the kind of popup.
  PopupStyle menuStyle(true);
  PopupStyle listStyle(false);
  PopupStyle otherMenuStyle(true);

  // A style set on a widget does not pass to its children, so the inner combo box and the outer
  // widget are each given it.
  inner->setStyle(&listStyle);
  comboBox.setStyle(&listStyle);
  QVERIFY(qobject_cast<qKivoNodeComboBoxDelegate*>(inner->itemDelegate()));
  inner->setStyle(&menuStyle);
  comboBox.setStyle(&menuStyle);
  QAbstractItemDelegate* menuDelegate = inner->itemDelegate();
  QVERIFY(qobject_cast<qKivoNodeComboBoxMenuDelegate*>(menuDelegate));
  inner->setStyle(&otherMenuStyle);
  comboBox.setStyle(&otherMenuStyle);
  // Compares pointers, not types: a new delegate of the same class would fail here.
  QCOMPARE(inner->itemDelegate(), menuDelegate); // same kind of popup: kept
  // setStyle() does not take ownership, and the styles are destroyed before the box because they
  // are declared after it. Resetting both widgets stops them from using a deleted style.
  inner->setStyle(nullptr);
  comboBox.setStyle(nullptr);
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxTest::delegatesPaintSeparatorsAndFocusedRows()
{
  QComboBox combo;
  QStandardItemModel model;
  model.appendRow(new QStandardItem("Volume & mask"));
  model.appendRow(new QStandardItem("line"));
  // Marks the second row as a separator in the model, where isSeparator() finds it again. Its text
  // "line" plays no part.
  qKivoNodeComboBoxDelegate::setSeparator(&model, model.index(1, 0));
  QVERIFY(qKivoNodeComboBoxDelegate::isSeparator(model.index(1, 0)));
  QVERIFY(!qKivoNodeComboBoxDelegate::isSeparator(model.index(0, 0)));
  QVERIFY(!qKivoNodeComboBoxDelegate::isSeparator(QModelIndex()));
  // A separator must be neither selectable nor enabled; the mask leaves its other flags out of the
  // comparison.
  QCOMPARE(model.item(1)->flags() & (Qt::ItemIsSelectable | Qt::ItemIsEnabled), Qt::ItemFlags());

  qKivoNodeComboBoxDelegate delegate(nullptr, &combo);
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 120, 20);
  const int frame = combo.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &combo);
  // The separator's size comes from the style's frame width alone and ignores the 120 by 20
  // rectangle and the row's text.
  QCOMPARE(delegate.sizeHint(option, model.index(1, 0)), QSize(frame, frame));

  // A row with the focus but not selected is painted as selected, lighter.
  QPalette palette;
  palette.setColor(QPalette::Highlight, QColor::fromHsv(200, 180, 200));
  const QColor lighter = qKivoNodeComboBoxDelegate::lighterHighlight(palette);
  // The hue stays at 200 while the saturation falls from 180 to 130 and the value rises from 200
  // to 215, which gives a paler and brighter colour.
  QCOMPARE(lighter.rgb(), QColor::fromHsv(200, 130, 215).rgb());
  QImage focused(120, 20, QImage::Format_ARGB32);
  focused.fill(Qt::white);
  {
    // The painter lives in its own block so that it has finished with the image before a pixel is
    // read.
    QPainter painter(&focused);
    option.palette = palette;
    // The state has the focus flag but not State_Selected, which is the case that the lighter
    // colour is for.
    option.state = QStyle::State_Enabled | QStyle::State_HasFocus;
    delegate.paint(&painter, option, model.index(0, 0));
  }
  // The pixel lies close to the corner, where the row's background is expected and not its text.
  QCOMPARE(focused.pixelColor(2, 2).rgb(), lighter.rgb());

  // The menu delegate shows "&" itself and checks the current row.
  qKivoNodeComboBoxMenuDelegate menuDelegate(nullptr, &combo);
  combo.setModel(&model);
  // The delegate learns from its combo box which row is current, so row 0 is the one to be checked
  // in the menu item.
  combo.setCurrentIndex(0);
  // The using declarations make getStyleOption() callable from the test and take over the
  // delegate's constructors.
  struct Probe : public qKivoNodeComboBoxMenuDelegate
  {
    using qKivoNodeComboBoxMenuDelegate::getStyleOption;
    using qKivoNodeComboBoxMenuDelegate::qKivoNodeComboBoxMenuDelegate;
  } probe(nullptr, &combo);
  option.state = QStyle::State_Enabled;
  const QStyleOptionMenuItem item = probe.getStyleOption(option, model.index(0, 0));
  // In a menu a single "&" marks a shortcut letter, so it has to be doubled to appear as a
  // character.
  QCOMPARE(item.text, QString("Volume && mask"));
  QVERIFY(item.checked);
  QCOMPARE(item.menuItemType, QStyleOptionMenuItem::Normal);
  QCOMPARE(probe.getStyleOption(option, model.index(1, 0)).menuItemType,
           QStyleOptionMenuItem::Separator);
  // A colour instead of an icon as decoration: the delegate has to turn it into an icon filled
  // with that colour.
  model.item(0)->setData(QColor(Qt::red), Qt::DecorationRole);
  option.decorationSize = QSize(16, 16);
  const QStyleOptionMenuItem swatch = probe.getStyleOption(option, model.index(0, 0));
  // Pixel (8, 8) is in the middle of the 16 by 16 icon, clear of any border around the swatch.
  QCOMPARE(swatch.icon.pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

// Supplies main() with a QApplication for the widgets and popups. The moc output follows because
// the test class is defined in this source file.
QTEST_MAIN(qKivoNodeComboBoxTest)
#include "qKivoNodeComboBoxTest.moc"
