// The subject hierarchy item model over the application's scene: rows following the hierarchy's
// events, cells filled by the owner plug-ins, edited cells written back, and rows dragged and
// dropped; the harden question is answered through the model's seam.

#include "qKivoSubjectHierarchyModel.h"

#include "qOrvexSubjectHierarchyDefaultPlugin.h"
#include "qOrvexSubjectHierarchyTesting.h"

#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoModelDisplayNode.h"
#include "vtkKivoTableNode.h"
#include "vtkOrvexTerminologiesModuleLogic.h"
#include "vtkOrvexTerminologyCategory.h"
#include "vtkOrvexTerminologyEntry.h"
#include "vtkOrvexTerminologyType.h"

#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <algorithm>

namespace
{
using Claims = QHash<QString, double>;

/// Every message logged while it lives, of every level.
class MessageLog
{
public:
  // One log may live at a time, because the message list and the earlier handler are statics
  // shared by all objects of the class. A second log built while the first lives would take
  // handle() for the earlier handler and forward to itself without end.
  MessageLog()
  {
    // The list outlives each log, so messages from an earlier one have to go before the new
    // handler is installed.
    collected().clear();
    // qInstallMessageHandler() returns the handler it replaces. That one is kept both for
    // forwarding in handle() and for putting back in the destructor.
    previous() = qInstallMessageHandler(&MessageLog::handle);
  }
  ~MessageLog() { qInstallMessageHandler(previous()); }
  QStringList messages() const { return collected(); }
  bool contains(const QString& text) const
  {
    return std::any_of(collected().begin(), collected().end(),
                       [&text](const QString& message) { return message.contains(text); });
  }

private:
  // Qt takes a plain function pointer without user data, so the handler is static and reaches its
  // state through collected() and previous().
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
  {
    collected() << message;
    // Forwarding keeps the test framework's own handler at work while a log lives, so messages are
    // still printed and QTest::ignoreMessage() still matches. The pointer is null until a log has
    // been built.
    if (previous())
    {
      previous()(type, context, message);
    }
  }
  static QStringList& collected()
  {
    static QStringList messages;
    return messages;
  }
  static QtMessageHandler& previous()
  {
    static QtMessageHandler handler = nullptr;
    return handler;
  }
};

/// Claims every node; shows visibility with the default plug-in's eyes, keeps a colour with
/// terminology values per item, and moves items when asked with the given confidence.
class CellPlugin : public qOrvexSubjectHierarchyTestingPlugin
{
public:
  // With the default confidence of 0 the plug-in leaves moves to others, which the virtual branch
  // test relies on to reach the default plug-in. A test that wants the move done here raises
  // ReparentConfidence, as the drop test does with 0.7.
  CellPlugin(double reparentConfidence = 0.0)
    : qOrvexSubjectHierarchyTestingPlugin("Cells", QHash<QString, double>{ { "*", 0.5 } })
    , ReparentConfidence(reparentConfidence)
  {
  }
  QIcon visibilityIcon(int visible) override
  {
    return qOrvexSubjectHierarchyPluginHandler::instance()->defaultPlugin()->visibilityIcon(
      visible);
  }
  // Replaces the whole of metaData. An item without stored values gets an empty map and gray, so a
  // test has to fill MetaData and Colors before the model reads the cell.
  QColor getDisplayColor(vtkIdType itemID, QMap<int, QVariant>& metaData) const override
  {
    metaData = this->MetaData.value(itemID);
    return this->Colors.value(itemID, QColor(Qt::gray));
  }
  // Stores colour and values together, replacing the earlier map, so an edit that passes on too
  // few terminology values shows up as a smaller map in MetaData.
  void setDisplayColor(vtkIdType itemID, QColor color, QMap<int, QVariant> metaData) override
  {
    this->Colors[itemID] = color;
    this->MetaData[itemID] = metaData;
  }
  // Gives the same answer for any item and parent. The member is read at each call, so a test can
  // change it after the plug-in has been registered.
  double canReparentItemInsideSubjectHierarchy(vtkIdType, vtkIdType) const override
  {
    return this->ReparentConfidence;
  }
  // Notes the item before the base class does the move. The note tells a test that this plug-in
  // was chosen, which the resulting parent alone would not show; it is made even if the base class
  // then returns false.
  bool reparentItemInsideSubjectHierarchy(vtkIdType itemID, vtkIdType parentItemID) override
  {
    this->Reparented << itemID;
    return this->qOrvexSubjectHierarchyTestingPlugin::reparentItemInsideSubjectHierarchy(
      itemID, parentItemID);
  }

  double ReparentConfidence;
  QHash<vtkIdType, QColor> Colors;
  QHash<vtkIdType, QMap<int, QVariant>> MetaData;
  // Items this plug-in was asked to move, in the order of the calls; an item moved twice is listed
  // twice.
  QList<vtkIdType> Reparented;
};

/// The model with its protected operations reachable.
class OpenModel : public qKivoSubjectHierarchyModel
{
public:
  using qKivoSubjectHierarchyModel::onSubjectHierarchyItemAdded;
};
} // namespace

// Each test, and each row of a data-driven test, runs between its own init() and cleanup(). Most
// tests fill the hierarchy first and then call setKivoScene() on the model, so that the first fill
// and the later updates can be checked apart.
class qKivoSubjectHierarchyModelTest : public QObject
{
  Q_OBJECT

  vtkKivoScene* Scene = nullptr;
  // Not owned. Closing the scene can put another node in its place, so a test that goes on after
  // closing has to set this again before it uses the helpers below.
  vtkKivoSubjectHierarchyNode* Hierarchy = nullptr;
  // Made in init() and handed to the handler; nothing here deletes it. Use it only between init()
  // and cleanup().
  CellPlugin* Plugin = nullptr;
  // Made without a scene, so it has no rows until a test calls setKivoScene().
  QScopedPointer<OpenModel> Model;
  vtkSmartPointer<vtkOrvexTerminologiesModuleLogic> Terminologies;

  // Read from the node at each call instead of being stored, so that it follows Hierarchy when
  // that is set to another node.
  vtkIdType sceneItem() const { return this->Hierarchy->GetSceneItemID(); }
  // A parent of 0 stands for the scene item. The node joins the scene before the item is created
  // for it, and the returned ID is that of the item, not of the node.
  vtkIdType addTable(const char* name, vtkIdType parent = 0)
  {
    vtkNew<vtkKivoTableNode> table;
    table->SetName(name);
    this->Scene->AddNode(table);
    return this->Hierarchy->CreateItem(parent ? parent : this->sceneItem(), table);
  }
  // Null for an item without a data node, such as a folder; cells() depends on this for its folder
  // row.
  vtkKivoNode* dataNode(vtkIdType itemID) const { return this->Hierarchy->GetItemDataNode(itemID); }
  // Tests pass literal columns that follow the model's default order: 0 name, 1 description, 2
  // visibility, 3 colour, 4 transform, 5 ID.
  QStandardItem* cell(vtkIdType itemID, int column) const
  {
    return this->Model->itemFromSubjectHierarchyItem(itemID, column);
  }
  // Goes through the model's rows and not the hierarchy, so comparing it with GetItemParent()
  // shows whether the two agree.
  vtkIdType rowParent(vtkIdType itemID) const
  {
    return this->Model->subjectHierarchyItemFromIndex(
      this->Model->indexFromSubjectHierarchyItem(itemID).parent());
  }
  /// Drags the items' rows onto \a parent (at \a row) as the tree view does: the drop, the
  /// removal of the dragged rows, then the wait for the drop to be applied.
  bool dragAndDrop(const QList<vtkIdType>& items, const QModelIndex& parent, int row = -1,
                   const std::function<void()>& whilePending = {})
  {
    QModelIndexList indexes;
    for (vtkIdType itemID : items)
    {
      indexes << this->Model->indexFromSubjectHierarchyItem(itemID);
    }
    // Persistent indexes follow their rows while the drop and the removals shift them. With rows 1
    // and 2 dragged, removing row 1 turns the other into row 1, and a plain index would then point
    // at the wrong row.
    QList<QPersistentModelIndex> originals(indexes.begin(), indexes.end());
    QScopedPointer<QMimeData> data(this->Model->mimeData(indexes));
    QSignalSpy selected(this->Model.data(), &qKivoSubjectHierarchyModel::requestSelectItems);
    // A refused drop ends here with the dragged rows still in place. The default row of -1 means a
    // drop onto the parent itself and not between two of its children.
    if (!this->Model->dropMimeData(data.data(), Qt::MoveAction, row, 0, parent))
    {
      return false;
    }
    // Runs when the drop has been taken but the dragged rows have not been removed yet, the state
    // in which an event can find an item between its old and its new place.
    if (whilePending)
    {
      whilePending();
    }
    for (const QPersistentModelIndex& original : originals)
    {
      // The model has to put up with losing these rows: an item view removes the dragged rows
      // itself after a move, whatever becomes of the drop.
      this->Model->removeRow(original.row(), original.parent());
    }
    // wait() counts only signals that arrive after it starts, so true means that the event loop
    // applied the drop after the rows were gone. It does not mean that the item moved: a move the
    // plug-in fails to make also ends with the selection request.
    return selected.wait(2000);
  }

private Q_SLOTS:
  void init();
  void cleanup();

  void freshModelHasHeaderOnly();
  void emptyHierarchyGivesSceneRow();
  void noneRowComesFirst();
  void columnsCanBeDropped_data();
  void columnsCanBeDropped();
  void missingParentRowIsInsertedFirst();
  void childrenOfRemovedFolderMoveToNewParent();
  void batchProcessRebuildsOnceAtItsEnd();
  void importAndCloseRebuildAndRebind();
  void cells_data();
  void cells();
  void displayChangesOfAnInteractionGiveOneRowUpdate();
  void editsReachHierarchyAndOwner();
  void transformOnTransformedBranchAsksToHarden_data();
  void transformOnTransformedBranchAsksToHarden();
  void dragGivesItemUrls();
  void dropReparentsThroughMostConfidentPlugin();
  void itemModifiedDuringPendingDropUpdatesOriginalRow();
  void dropAboveNoneIsRefused();
  void virtualBranchMoveThroughDefaultPluginFails();
  void reparentRefusals();
};

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::init()
{
  this->Scene = qOrvexCoreApplication::application()->kivoScene();
  // Starts the plug-in handler afresh on the scene, so plug-ins of an earlier test do not compete
  // with the one registered below.
  this->Hierarchy = qOrvexTestingRestartHandler(this->Scene);
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  QVERIFY(this->Hierarchy);
  this->Plugin = new CellPlugin;
  QVERIFY(handler->registerPlugin(this->Plugin));
  // No scene is set yet. Tests do that themselves once their items exist, or before, when the
  // events that follow are what they check.
  this->Model.reset(new OpenModel);
  // The colour cells' tooltips come from the terminologies logic
  this->Terminologies = vtkSmartPointer<vtkOrvexTerminologiesModuleLogic>::New();
  qOrvexCoreApplication::application()->applicationLogic()->SetModuleLogic("Terminologies",
                                                                           this->Terminologies);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::cleanup()
{
  // The model goes first, so that clearing the handler and the scene below does not send events to
  // a model that still shows their items.
  this->Model.reset();
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  this->Scene->Clear(0);
  // The application logic outlives the test, so the entry is taken out before the last reference
  // held here is dropped.
  qOrvexCoreApplication::application()->applicationLogic()->SetModuleLogic("Terminologies",
                                                                           nullptr);
  this->Terminologies = nullptr;
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::freshModelHasHeaderOnly()
{
  QCOMPARE(this->Model->columnCount(), 6);
  QStringList labels;
  for (int column = 0; column < 6; ++column)
  {
    labels << this->Model->headerData(column, Qt::Horizontal).toString();
  }
  // The empty labels belong to the visibility, colour and transform columns; the tooltip checked
  // below is what tells the user about the first of them.
  QCOMPARE(labels, QStringList({ "Node", "Description", "", "", "", "IDs" }));
  // The header is there from construction on, but not even the scene row exists before a scene is
  // set.
  QCOMPARE(this->Model->rowCount(), 0);
  QCOMPARE(this->Model->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(),
           QString("Show/hide branch or node"));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::emptyHierarchyGivesSceneRow()
{
  // The spy is connected before the scene is set because the fill happens inside setKivoScene();
  // afterwards the signal would already be gone.
  QSignalSpy updated(this->Model.data(), &qKivoSubjectHierarchyModel::subjectHierarchyUpdated);
  this->Model->setKivoScene(this->Scene);
  QCOMPARE(updated.count(), 1);
  QCOMPARE(this->Model->rowCount(), 1);
  QStandardItem* scene = this->Model->item(0, 0);
  QCOMPARE(scene->text(), QString("Scene"));
  QCOMPARE(scene->data(qKivoSubjectHierarchyModel::HierarchyItemIdRole).toLongLong(),
           qlonglong(this->sceneItem()));
  // Reads the ID through the bare role number too. Putting another role ahead of
  // HierarchyItemIdRole would change its number and fail here, while the check by name above would
  // still pass.
  QCOMPARE(this->Model->data(this->Model->index(0, 0), Qt::UserRole + 1).toLongLong(),
           qlonglong(this->sceneItem()));
  // The scene row takes drops, which moves items to the top level, but it can't be selected,
  // dragged or edited.
  QCOMPARE(scene->flags(), Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
  QCOMPARE(this->Model->item(0, 1)->flags(), Qt::NoItemFlags);
  QCOMPARE(scene->rowCount(), 0);
  // Without the drop flag on the root nothing can be dropped beside the scene row, so the scene
  // stays the single top-level row.
  QCOMPARE(this->Model->invisibleRootItem()->flags(), Qt::ItemIsEnabled);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::noneRowComesFirst()
{
  const vtkIdType table = this->addTable("Table");
  this->Model->setKivoScene(this->Scene);
  // Enabled after the fill, so the row has to appear in a model that already shows the table.
  this->Model->setNoneEnabled(true);
  QStandardItem* scene = this->Model->subjectHierarchySceneItem();
  QCOMPARE(scene->rowCount(), 2);
  QStandardItem* none = scene->child(0, 0);
  QCOMPARE(none->text(), QString("None"));
  QCOMPARE(none->toolTip(), QString("Indicate empty selection"));
  // "None" can be chosen but neither dragged nor dropped onto, and only its first cell reacts at
  // all.
  QCOMPARE(none->flags(), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  QCOMPARE(scene->child(0, 1)->flags(), Qt::NoItemFlags);
  // "None" maps to 0, the ID that stands for no item, so selecting it reads as an empty selection.
  QCOMPARE(this->Model->subjectHierarchyItemFromItem(none), vtkIdType(0));
  // "None" holds row 0, which moves the table from row 0 to row 1.
  QCOMPARE(this->Model->indexFromSubjectHierarchyItem(table).row(), 1);
  QCOMPARE(this->Model->subjectHierarchyItemIndex(table), 1);

  this->Model->setNoneDisplay("Nothing");
  // The child is fetched again and not read through the earlier pointer, so the check does not
  // depend on the row having been kept.
  QCOMPARE(scene->child(0, 0)->text(), QString("Nothing"));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::columnsCanBeDropped_data()
{
  // Each entry is the position of one column, and -1 leaves that column out.
  QTest::addColumn<QList<int>>("columns"); // name, description, visibility, colour, transform, ID
  QTest::addColumn<int>("expectedColumns");
  QTest::addColumn<bool>("sceneRow");
  // The highest position left is 4, so 5 columns remain.
  QTest::newRow("without IDs") << QList<int>{ 0, 1, 2, 3, 4, -1 } << 5 << true;
  // Visibility moves from position 2 to 1, into the place the description gives up; the highest
  // position is then 1 and 2 columns remain.
  QTest::newRow("name and visibility") << QList<int>{ 0, -1, 1, -1, -1, -1 } << 2 << true;
  // Without columns the highest position is -1 and the count 0. No cell is left that could hold
  // the scene item, so the lookup gives null.
  QTest::newRow("none") << QList<int>{ -1, -1, -1, -1, -1, -1 } << 0 << false;
}

void qKivoSubjectHierarchyModelTest::columnsCanBeDropped()
{
  QFETCH(QList<int>, columns);
  QFETCH(int, expectedColumns);
  QFETCH(bool, sceneRow);
  this->addTable("Table");
  this->Model->setKivoScene(this->Scene);
  // The columns change one at a time on a filled model, so the model also has to cope with the
  // states in between, such as the name column being gone while the others remain.
  this->Model->setNameColumn(columns[0]);
  this->Model->setDescriptionColumn(columns[1]);
  this->Model->setVisibilityColumn(columns[2]);
  this->Model->setColorColumn(columns[3]);
  this->Model->setTransformColumn(columns[4]);
  this->Model->setIDColumn(columns[5]);
  QCOMPARE(this->Model->columnCount(), expectedColumns);
  // The column count follows from the highest position, for example 4 + 1 = 5, or -1 + 1 = 0 when
  // all columns are dropped.
  QCOMPARE(this->Model->maxColumnId(), expectedColumns - 1);
  QCOMPARE(this->Model->subjectHierarchySceneItem() != nullptr, sceneRow);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::missingParentRowIsInsertedFirst()
{
  const vtkIdType folder = this->Hierarchy->CreateFolderItem(this->sceneItem(), "Folder");
  const vtkIdType table = this->addTable("Table", folder);
  this->Model->setKivoScene(this->Scene);
  // Take both rows away, as if the events had not reached the model
  QStandardItem* scene = this->Model->subjectHierarchySceneItem();
  // Removing the folder's row takes the table's row below it along. The hierarchy itself is
  // unchanged and still holds both items.
  scene->removeRow(this->Model->indexFromSubjectHierarchyItem(folder).row());
  QVERIFY(!this->Model->indexFromSubjectHierarchyItem(folder).isValid());

  // Only the table is announced. To place it the model has to notice that its folder has no row
  // and insert that one first.
  this->Model->onSubjectHierarchyItemAdded(table);
  QCOMPARE(this->rowParent(table), folder);
  QCOMPARE(this->rowParent(folder), this->sceneItem());
  // The row inserted on the way has to be filled like any other and not be left as an empty
  // placeholder.
  QCOMPARE(this->cell(folder, 0)->text(), QString("Folder"));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::childrenOfRemovedFolderMoveToNewParent()
{
  // Builds Outer > Folder > Study > Table and then removes the second level, so a child that has a
  // child of its own must move up.
  const vtkIdType outer = this->Hierarchy->CreateFolderItem(this->sceneItem(), "Outer");
  const vtkIdType folder = this->Hierarchy->CreateFolderItem(outer, "Folder");
  const vtkIdType study = this->Hierarchy->CreateFolderItem(folder, "Study");
  const vtkIdType table = this->addTable("Table", study);
  this->Model->setKivoScene(this->Scene);

  // With both flags false the items below the folder stay in the hierarchy and pass to the
  // folder's parent.
  QVERIFY(this->Hierarchy->RemoveItem(folder, false, false));
  QVERIFY(!this->Model->indexFromSubjectHierarchyItem(folder).isValid());
  QCOMPARE(this->rowParent(study), outer);
  // The table keeps its place below the study: the branch moves up as a whole and is not
  // flattened.
  QCOMPARE(this->rowParent(table), study);
  QCOMPARE(this->cell(table, 0)->text(), QString("Table"));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::batchProcessRebuildsOnceAtItsEnd()
{
  this->Model->setKivoScene(this->Scene);
  QSignalSpy aboutToUpdate(this->Model.data(),
                           &qKivoSubjectHierarchyModel::subjectHierarchyAboutToBeUpdated);
  QSignalSpy updated(this->Model.data(), &qKivoSubjectHierarchyModel::subjectHierarchyUpdated);
  // Added outside the batch, so it has to appear through the ordinary item event; the zero count
  // checked further down shows that this caused no full rebuild either.
  const vtkIdType kept = this->addTable("Kept");

  this->Scene->StartState(vtkKivoScene::BatchProcessState);
  const vtkIdType added = this->Hierarchy->CreateFolderItem(this->sceneItem(), "Added");
  this->Hierarchy->SetItemName(kept, "Renamed");
  // Row count and name are copied while the batch runs, since the rebuild at its end overwrites
  // both.
  const int rowsDuringBatch = this->Model->subjectHierarchySceneItem()->rowCount();
  const QString nameDuringBatch = this->cell(kept, 0)->text();
  QCOMPARE(updated.count(), 0);
  this->Scene->EndState(vtkKivoScene::BatchProcessState);

  // Two changes, an added folder and a new name, share one rebuild, announced once before and once
  // after.
  QCOMPARE(aboutToUpdate.count(), 1);
  QCOMPARE(updated.count(), 1);
  QCOMPARE(nameDuringBatch, QString("Kept"));
  // Whether the added folder already has a row during the batch is left open: 1 and 2 rows both
  // pass. After the batch there must be exactly 2.
  QVERIFY(rowsDuringBatch <= 2);
  QCOMPARE(this->Model->subjectHierarchySceneItem()->rowCount(), 2);
  QCOMPARE(this->cell(kept, 0)->text(), QString("Renamed"));
  QCOMPARE(this->rowParent(added), this->sceneItem());
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::importAndCloseRebuildAndRebind()
{
  this->Model->setKivoScene(this->Scene);
  QSignalSpy updated(this->Model.data(), &qKivoSubjectHierarchyModel::subjectHierarchyUpdated);
  this->Scene->StartState(vtkKivoScene::ImportState);
  const vtkIdType imported = this->Hierarchy->CreateFolderItem(this->sceneItem(), "Imported");
  this->Scene->EndState(vtkKivoScene::ImportState);
  // Unlike for a batch, the number of rebuilds during an import is not fixed; at least one has to
  // happen.
  QVERIFY(updated.count() >= 1);
  QCOMPARE(this->rowParent(imported), this->sceneItem());

  this->Scene->Clear(0);
  // Looked up again, because the pointer from before closing may no longer be the scene's
  // hierarchy node.
  vtkKivoSubjectHierarchyNode* hierarchy =
    vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(this->Scene);
  QVERIFY(hierarchy);
  QCOMPARE(this->Model->subjectHierarchyNode(), hierarchy);
  QCOMPARE(this->Model->subjectHierarchySceneItem()->rowCount(), 0);
  // sceneItem() and the other helpers read this member, so it has to name the current node before
  // the next line uses them.
  this->Hierarchy = hierarchy;
  // The row can only appear if the model observes the hierarchy node that is current after
  // closing; holding the right pointer would not be enough.
  const vtkIdType later = this->Hierarchy->CreateFolderItem(this->sceneItem(), "Later");
  QCOMPARE(this->rowParent(later), this->sceneItem());
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::cells_data()
{
  // A keyword that cells() turns into a change of the item; an empty one leaves the item as
  // created.
  QTest::addColumn<QString>("setup");
  QTest::addColumn<int>("column");
  // The scene gives out node IDs at run time, so the expected texts hold places for them: %1 is
  // filled with the transform's ID and %2 with the item's data node ID.
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("toolTip"); // "*": not checked
  QTest::addColumn<QString>("icon");    // resource path of the expected decoration; empty: none

  QTest::newRow("no owner name") << "no owner" << 0 << "Table"
                                 << "*"
                                 << ":Icons/Unknown.png";
  // An owner name that no registered plug-in has is treated differently from an empty one: it
  // brings the warning icon and a tooltip that asks for a report.
  QTest::newRow("unknown owner") << "unknown owner" << 0 << "Table"
                                 << "No subject hierarchy role assigned! Please report error"
                                 << ":Icons/Warning.png";
  QTest::newRow("hidden") << "hidden" << 2 << ""
                          << ""
                          << ":Icons/VisibleOff.png";
  QTest::newRow("visible") << "" << 2 << ""
                           << ""
                           << ":Icons/VisibleOn.png";
  // The tooltip joins the transform's name, "Shift", with its ID in parentheses.
  QTest::newRow("linear transform") << "linear transform" << 4 << ""
                                    << "Shift (%1)"
                                    << ":/Icons/LinearTransform.png";
  QTest::newRow("no transform") << "" << 4 << ""
                                << ""
                                << ":/Icons/NoTransform.png";
  // For this row cells() checks the folder's own cell and not that of the node inside it.
  QTest::newRow("folder with children") << "folder" << 4 << ""
                                        << "Apply transform to children"
                                        << ":/Icons/FolderTransform.png";
  QTest::newRow("ID") << "" << 5 << "%2"
                      << ""
                      << "";
}

void qKivoSubjectHierarchyModelTest::cells()
{
  QFETCH(QString, setup);
  QFETCH(int, column);
  QFETCH(QString, text);
  QFETCH(QString, toolTip);
  QFETCH(QString, icon);

  // A transformable node
  vtkNew<vtkKivoModelNode> node;
  node->SetName("Table");
  this->Scene->AddNode(node);
  vtkIdType itemID = this->Hierarchy->CreateItem(this->sceneItem(), node);
  vtkNew<vtkKivoLinearTransformNode> transform;
  transform->SetName("Shift");
  this->Scene->AddNode(transform);
  // The model is filled before the setup below, so each case is an update of existing cells and
  // not part of the first fill.
  this->Model->setKivoScene(this->Scene);

  if (setup == "no owner")
  {
    this->Hierarchy->SetItemOwnerPluginName(itemID, "");
  }
  else if (setup == "unknown owner")
  {
    this->Hierarchy->SetItemOwnerPluginName(itemID, "Missing");
  }
  else if (setup == "hidden")
  {
    // Writes straight into the plug-in, which raises no event; the cell changes only through
    // ItemModified() further down.
    this->Plugin->Visibility[itemID] = 0;
  }
  else if (setup == "linear transform")
  {
    vtkKivoTransformableNode::SafeDownCast(this->dataNode(itemID))
      ->SetAndObserveTransformNodeID(transform->GetID());
  }
  else if (setup == "folder")
  {
    const vtkIdType folder = this->Hierarchy->CreateFolderItem(this->sceneItem(), "Folder");
    this->Hierarchy->SetItemParent(itemID, folder);
    // From here on the checks look at the folder, which has no data node.
    itemID = folder;
  }
  this->Hierarchy->ItemModified(itemID);
  // A second refresh changes nothing
  this->Hierarchy->ItemModified(itemID);

  QStandardItem* item = this->cell(itemID, column);
  QVERIFY(item);
  // A folder gives an empty ID; its expected text has no %2, so nothing is filled in.
  const QString nodeID =
    this->dataNode(itemID) ? QString::fromUtf8(this->dataNode(itemID)->GetID()) : QString();
  QCOMPARE(item->text(), text.replace("%2", nodeID));
  if (toolTip != "*")
  {
    QCOMPARE(item->toolTip(), toolTip.replace("%1", QString::fromUtf8(transform->GetID())));
  }
  if (icon.isEmpty())
  {
    QVERIFY(item->icon().isNull());
  }
  else
  {
    // Icons can't be compared directly, so both are drawn at 16 pixels and compared as images.
    QCOMPARE(item->icon().pixmap(16).toImage(), QIcon(icon).pixmap(16).toImage());
  }
  if (setup == "linear transform")
  {
    QCOMPARE(item->data(qKivoSubjectHierarchyModel::TransformNodeIdRole).toString(),
             QString::fromUtf8(transform->GetID()));
    QCOMPARE(item->whatsThis(), QString("Transform"));
  }
  if (column == 2)
  {
    // The number is stored beside the icon, and edits go through it, so it has to match the
    // plug-in's answer, 0 in the hidden case.
    QCOMPARE(item->data(qKivoSubjectHierarchyModel::VisibilityValueRole).toInt(),
             this->Plugin->getDisplayVisibility(itemID));
  }
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::displayChangesOfAnInteractionGiveOneRowUpdate()
{
  /// Shows the visibility the item's display node holds, as the data plug-ins do.
  class DisplayPlugin : public CellPlugin
  {
  public:
    // The claim of 0.9 beats the 0.5 of CellPlugin, so items created after registration belong to
    // this plug-in.
    DisplayPlugin()
    {
      this->m_Name = "Display";
      this->Claims = { { "*", 0.9 } };
    }
    int getDisplayVisibility(vtkIdType itemID) const override
    {
      // Calls past the testing plug-in, whose answer comes from its Visibility table, to the
      // abstract class, so that the value follows the display node.
      return this->qOrvexSubjectHierarchyAbstractPlugin::getDisplayVisibility(itemID);
    }
  };
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  QVERIFY(handler->registerPlugin(new DisplayPlugin));
  vtkNew<vtkKivoModelNode> model;
  model->SetName("Model");
  this->Scene->AddNode(model);
  vtkNew<vtkKivoModelDisplayNode> display;
  this->Scene->AddNode(display);
  model->SetAndObserveDisplayNodeID(display->GetID());
  const vtkIdType itemID = this->Hierarchy->CreateItem(this->sceneItem(), model);
  // A second row, so that an update reaching beyond the model's own row would show in the row
  // numbers checked below.
  this->addTable("Other");
  this->Model->setKivoScene(this->Scene);
  const int visibilityColumn = this->Model->visibilityColumn();
  QCOMPARE(
    this->cell(itemID, visibilityColumn)->data(qKivoSubjectHierarchyModel::VisibilityValueRole),
    QVariant(1));
  const int itemRow = this->Model->indexFromSubjectHierarchyItem(itemID).row();

  // The events of one drag, each changing the display node: the row is refreshed once, after
  // them, when the event loop runs again.
  QSignalSpy changed(this->Model.data(), &QAbstractItemModel::dataChanged);
  // event % 2 gives 0, 1, 0, 1, 0, 1, 0. Starting from 1, each of the seven calls is a real
  // change, and the last leaves 0, the value the single refresh has to show.
  for (int event = 0; event < 7; ++event)
  {
    display->SetVisibility(event % 2);
  }
  // No event loop has run since the drag, so a count above 0 would mean that a row was refreshed
  // inside a display event.
  QCOMPARE(changed.count(), 0);
  QTRY_COMPARE(changed.count(), 1);
  QCOMPARE(
    this->cell(itemID, visibilityColumn)->data(qKivoSubjectHierarchyModel::VisibilityValueRole),
    QVariant(0));
  QCOMPARE(changed.first().at(0).toModelIndex().row(), itemRow);
  QCOMPARE(changed.first().at(1).toModelIndex().row(), itemRow);
  // Gives a late second refresh time to arrive; the check above stops as soon as the count is 1
  // and would miss it.
  QTest::qWait(50);
  QCOMPARE(changed.count(), 1);

  // A data node's own change refreshes its row at once, and no other row
  changed.clear();
  model->SetName("Renamed");
  // Checked without running the event loop: the name change must not be put off the way display
  // changes are.
  QCOMPARE(changed.count(), 1);
  QCOMPARE(this->cell(itemID, this->Model->nameColumn())->text(), QString("Renamed"));
  QCOMPARE(changed.first().at(0).toModelIndex().row(), itemRow);
  QCOMPARE(changed.first().at(1).toModelIndex().row(), itemRow);

  // Display changes of an item removed before the next pass are dropped with it
  changed.clear();
  // Leaves a refresh waiting for an item that the next line removes. The following pass must skip
  // it and not look for a row that is gone.
  display->SetVisibility(1);
  this->Scene->RemoveNode(model);
  QTest::qWait(50);
  QCOMPARE(changed.count(), 0);
  QVERIFY(!this->Model->indexFromSubjectHierarchyItem(itemID).isValid());
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::editsReachHierarchyAndOwner()
{
  vtkNew<vtkOrvexTerminologyEntry> entry;
  entry->SetTerminologyContextName("Tissues");
  entry->GetCategoryObject()->SetCodingSchemeDesignator("SCT");
  entry->GetCategoryObject()->SetCodeValue("85756007");
  entry->GetCategoryObject()->SetCodeMeaning("Tissue");
  entry->GetTypeObject()->SetCodingSchemeDesignator("SCT");
  entry->GetTypeObject()->SetCodeValue("39607008");
  entry->GetTypeObject()->SetCodeMeaning("Lung");
  // The cell carries the entry as one string. The model has to hand it back unchanged on a colour
  // edit, and its tooltip has to show the meanings packed in it.
  const QString serialized =
    QString::fromStdString(vtkOrvexTerminologiesModuleLogic::SerializeTerminologyEntry(entry));

  const vtkIdType table = this->addTable("Table");
  // Set before the model gets the scene, since the first fill reads colour and values from the
  // plug-in.
  this->Plugin->MetaData[table] = {
    { qKivoSubjectHierarchyModel::TerminologyEntryRole, serialized },
    { qKivoSubjectHierarchyModel::TerminologyNameRole, "Lung" },
    { qKivoSubjectHierarchyModel::TerminologyNameAutoGeneratedRole, true },
    { qKivoSubjectHierarchyModel::TerminologyColorAutoGeneratedRole, false }
  };
  this->Plugin->Colors[table] = QColor(Qt::red);
  this->Model->setKivoScene(this->Scene);

  QStandardItem* color = this->cell(table, 3);
  QCOMPARE(color->data(Qt::DecorationRole).value<QColor>(), QColor(Qt::red));
  // Bare numbers pin the values of the four terminology roles, so reordering the roles fails here
  // even if the names still match.
  QCOMPARE(color->data(Qt::UserRole + 9).toString(), serialized);
  QCOMPARE(color->data(Qt::UserRole + 10).toString(), QString("Lung"));
  QCOMPARE(color->data(Qt::UserRole + 11).toBool(), true);
  QCOMPARE(color->data(Qt::UserRole + 12).toBool(), false);
  // These words stand only in the serialized entry, so the tooltip depends on the terminologies
  // logic that init() registers.
  QVERIFY2(color->toolTip().contains("Category: Tissue"), qPrintable(color->toolTip()));
  QVERIFY(color->toolTip().contains("Type: Lung"));

  // Name
  this->cell(table, 0)->setText("Renamed");
  QCOMPARE(QString::fromStdString(this->Hierarchy->GetItemName(table)), QString("Renamed"));
  // Description of a node that has none: nothing stored
  this->cell(table, 1)->setText("About");
  QVERIFY(!this->dataNode(table)->GetDescription());
  // ... and of one that has
  this->dataNode(table)->SetDescription("Old");
  this->cell(table, 1)->setText("New");
  QCOMPARE(QString(this->dataNode(table)->GetDescription()), QString("New"));
  // Visibility
  this->cell(table, 2)->setData(0, qKivoSubjectHierarchyModel::VisibilityValueRole);
  // The fallback of -1 tells an edit that never arrived from one that arrived with the value 0.
  QCOMPARE(this->Plugin->Visibility.value(table, -1), 0);
  // Colour, with the terminology values of the cell
  this->cell(table, 3)->setData(QColor(Qt::blue), Qt::DecorationRole);
  QCOMPARE(this->Plugin->Colors[table], QColor(Qt::blue));
  const QMap<int, QVariant> expected{
    { Qt::UserRole + 9, serialized },
    { Qt::UserRole + 10, "Lung" },
    { Qt::UserRole + 11, true },
    { Qt::UserRole + 12, false },
  };
  // Compares whole maps, so an extra key fails as much as a missing one.
  QCOMPARE(this->Plugin->MetaData[table], expected);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::transformOnTransformedBranchAsksToHarden_data()
{
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("replaced");
  // Cancel gives up the edit as a whole: the model keeps its first transform.
  QTest::newRow("Cancel") << int(QMessageBox::Cancel) << false;
  // No goes on without hardening: the second transform takes the place of the first.
  QTest::newRow("No") << int(QMessageBox::No) << true;
}

void qKivoSubjectHierarchyModelTest::transformOnTransformedBranchAsksToHarden()
{
  QFETCH(int, answer);
  QFETCH(bool, replaced);
  vtkNew<vtkKivoLinearTransformNode> first;
  vtkNew<vtkKivoLinearTransformNode> second;
  this->Scene->AddNode(first);
  this->Scene->AddNode(second);
  const vtkIdType folder = this->Hierarchy->CreateFolderItem(this->sceneItem(), "Folder");
  vtkNew<vtkKivoModelNode> model;
  this->Scene->AddNode(model);
  const vtkIdType modelItem = this->Hierarchy->CreateItem(folder, model);
  // The transform sits on the model inside the folder and not on the folder, so the question can
  // only come from looking through the branch.
  model->SetAndObserveTransformNodeID(first->GetID());
  this->Model->setKivoScene(this->Scene);

  QStringList asked;
  // Stands in for the message box, which would otherwise wait for a user. It notes the title and
  // returns the answer of the data row.
  this->Model->setQuestionAnswerer(
    [&asked, answer](QString title, QString)
    {
      asked << title;
      return QMessageBox::StandardButton(answer);
    });
  // Writing the role on the folder's cell is the edit itself; the model reacts by applying the
  // transform to the branch.
  this->cell(folder, 4)->setData(QString::fromUtf8(second->GetID()),
                                 qKivoSubjectHierarchyModel::TransformNodeIdRole);
  // Exactly one question is expected for the edit.
  QCOMPARE(asked, QStringList{ "Some nodes in the branch are already transformed" });
  // The casts turn both smart pointers into the base type that GetParentTransformNode() is
  // compared as; ?: needs one common type.
  QCOMPARE(model->GetParentTransformNode(), replaced ? static_cast<vtkKivoTransformNode*>(second)
                                                     : static_cast<vtkKivoTransformNode*>(first));
  // The cell has to name the transform the node really has, after a cancelled edit as well as
  // after a replacement.
  QCOMPARE(
    this->cell(modelItem, 4)->data(qKivoSubjectHierarchyModel::TransformNodeIdRole).toString(),
    QString::fromUtf8(model->GetParentTransformNode()->GetID()));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::dragGivesItemUrls()
{
  const vtkIdType first = this->addTable("First");
  const vtkIdType second = this->addTable("Second");
  this->Model->setKivoScene(this->Scene);
  // With nothing to drag there is no data object at all, so callers have to allow for null.
  QVERIFY(!this->Model->mimeData({}));

  // Two cells of one row and one of another: three indexes must give two URLs, in the order of the
  // indexes and not of the rows.
  QScopedPointer<QMimeData> data(
    this->Model->mimeData({ this->Model->indexFromSubjectHierarchyItem(second),
                            this->Model->indexFromSubjectHierarchyItem(second, 1),
                            this->Model->indexFromSubjectHierarchyItem(first) }));
  QVERIFY(data);
  const QList<QUrl> urls = data->urls();
  QCOMPARE(urls.size(), 2);
  QCOMPARE(urls[0].toString(), QString("kivo://scene/subjecthierarchy/item?id=%1").arg(second));
  QCOMPARE(urls[1].toString(), QString("kivo://scene/subjecthierarchy/item?id=%1").arg(first));
  QVERIFY(data->hasFormat(this->Model->mimeTypes().first()));
  // Only moves are offered, because an item stands in one place of the hierarchy.
  QCOMPARE(this->Model->supportedDropActions(), Qt::MoveAction);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::dropReparentsThroughMostConfidentPlugin()
{
  // Any value above the other plug-ins' confidence would do; it makes this plug-in the one that
  // carries out the move.
  this->Plugin->ReparentConfidence = 0.7;
  const vtkIdType table = this->addTable("Table");
  const vtkIdType folder = this->Hierarchy->CreateFolderItem(this->sceneItem(), "Folder");
  this->Model->setKivoScene(this->Scene);

  // All four signals write into one list, since separate spies would show that each came but not
  // in which order.
  QStringList emitted;
  connect(this->Model.data(), &qKivoSubjectHierarchyModel::aboutToReparentByDragAndDrop,
          [&](vtkIdType item, vtkIdType parent)
          { emitted << QString("aboutToReparent %1 %2").arg(item).arg(parent); });
  connect(this->Model.data(), &qKivoSubjectHierarchyModel::reparentedByDragAndDrop,
          [&](vtkIdType item, vtkIdType parent)
          { emitted << QString("reparented %1 %2").arg(item).arg(parent); });
  connect(this->Model.data(), &qKivoSubjectHierarchyModel::requestExpandItem,
          [&](vtkIdType item)
          {
            if (item == folder)
            {
              emitted << QString("expand %1").arg(item);
            }
          });
  connect(this->Model.data(), &qKivoSubjectHierarchyModel::requestSelectItems,
          [&](QList<vtkIdType> items) { emitted << QString("select %1").arg(items.value(0)); });

  QVERIFY(this->dragAndDrop({ table }, this->Model->indexFromSubjectHierarchyItem(folder)));
  QCOMPARE(this->Hierarchy->GetItemParent(table), folder);
  // One entry means that this plug-in, and not the default one, made the move, and made it once.
  QCOMPARE(this->Plugin->Reparented, QList<vtkIdType>{ table });
  QCOMPARE(this->rowParent(table), folder);
  // One index per column: the row under the folder is complete, not just its name cell.
  QCOMPARE(this->Model->indexes(table).size(), 6);
  // Expansion requests of refreshed name cells may come between; the order of the four is fixed
  emitted.removeDuplicates();
  QCOMPARE(emitted,
           QStringList({ QString("aboutToReparent %1 %2").arg(table).arg(folder),
                         QString("reparented %1 %2").arg(table).arg(folder),
                         QString("expand %1").arg(folder), QString("select %1").arg(table) }));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::itemModifiedDuringPendingDropUpdatesOriginalRow()
{
  const vtkIdType table = this->addTable("Table");
  const vtkIdType folder = this->Hierarchy->CreateFolderItem(this->sceneItem(), "Folder");
  this->Model->setKivoScene(this->Scene);
  // Persistent, so that it keeps naming the dragged row while the drop changes the rows around it.
  const QPersistentModelIndex original = this->Model->indexFromSubjectHierarchyItem(table);

  MessageLog log;
  QString nameWhilePending;
  QVERIFY(this->dragAndDrop({ table }, this->Model->indexFromSubjectHierarchyItem(folder), -1,
                            [&]()
                            {
                              // Until the drop is applied, the item has to be found at its old
                              // row. A failed QCOMPARE leaves only this lambda; the drag goes on,
                              // but the test still counts as failed.
                              QCOMPARE(this->Model->indexFromSubjectHierarchyItem(table),
                                       QModelIndex(original));
                              this->Hierarchy->SetItemName(table, "Renamed");
                              // Read here because dragAndDrop() removes the row right after this,
                              // which makes the persistent index invalid.
                              nameWhilePending = original.data().toString();
                            }));
  QCOMPARE(nameWhilePending, QString("Renamed"));
  // The lookup must not only give the right row but also do so without reporting a mismatch.
  QVERIFY2(!log.contains("Index mismatch"), qPrintable(log.messages().join('\n')));
  QCOMPARE(this->Hierarchy->GetItemParent(table), folder);
  QCOMPARE(this->cell(table, 0)->text(), QString("Renamed"));
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::dropAboveNoneIsRefused()
{
  const vtkIdType table = this->addTable("Table");
  const vtkIdType folder = this->Hierarchy->CreateFolderItem(this->sceneItem(), "Folder");
  // Puts the table below the folder, so that the later drop on the scene is a real change of
  // parent.
  this->Hierarchy->SetItemParent(table, folder);
  this->Model->setKivoScene(this->Scene);
  this->Model->setNoneEnabled(true);
  QScopedPointer<QMimeData> data(
    this->Model->mimeData({ this->Model->indexFromSubjectHierarchyItem(table) }));
  // Row 0 is the place of "None", which has to stay first. The drop is sent directly, without
  // dragAndDrop(), as a refused drop has no rows to remove.
  QVERIFY(!this->Model->dropMimeData(data.data(), Qt::MoveAction, 0, 0,
                                     this->Model->subjectHierarchySceneIndex()));
  // "None" and the folder make 2; a third row would mean that the refused drop had still inserted
  // something.
  QCOMPARE(this->Model->subjectHierarchySceneItem()->rowCount(), 2);
  QVERIFY(!(this->Model->invisibleRootItem()->flags() & Qt::ItemIsDropEnabled));
  // Below "None" the drop is taken
  QVERIFY(this->dragAndDrop({ table }, this->Model->subjectHierarchySceneIndex(), 1));
  QCOMPARE(this->Hierarchy->GetItemParent(table), this->sceneItem());
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::virtualBranchMoveThroughDefaultPluginFails()
{
  const vtkIdType branch = this->addTable("Branch");
  this->Hierarchy->SetItemAttribute(branch, "VirtualBranch", "1");
  const vtkIdType inside = this->Hierarchy->CreateFolderItem(branch, "Inside");
  this->Model->setKivoScene(this->Scene);
  // The branch is closed to drops from the view, also at the items inside it.
  QVERIFY(!(this->cell(inside, 0)->flags() & Qt::ItemIsDropEnabled));

  // The test plug-in's confidence is still 0 here, so the default plug-in gets the move. QTest
  // fails the test if the announced message does not come.
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression(": Failed to reparent virtual item Inside under parent"));
  // True although the move fails, since the pending drop is still processed to its end.
  QVERIFY(this->dragAndDrop({ inside }, this->Model->subjectHierarchySceneIndex()));
  QCOMPARE(this->Hierarchy->GetItemParent(inside), branch);
  // The drag removed the row from the branch, so the model has to build it again there, with all
  // six cells.
  QCOMPARE(this->rowParent(inside), branch);
  QCOMPARE(this->Model->indexes(inside).size(), 6);
}

//-----------------------------------------------------------------------------
void qKivoSubjectHierarchyModelTest::reparentRefusals()
{
  const vtkIdType table = this->addTable("Table");
  this->Model->setKivoScene(this->Scene);
  // The pattern ends with $, so a message that goes on after "Invalid input" does not match.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("reparent.*: Invalid input$"));
  // An item can't be its own parent, and in the next case 0 names no item; both are reported as
  // errors.
  QVERIFY(!this->Model->reparent(table, table));
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("reparent.*: Invalid input$"));
  QVERIFY(!this->Model->reparent(0, table));
  // Started after the two reported cases, so it sees only what the next call logs.
  MessageLog log;
  // The table is already below the scene item. That is refused too, but quietly, because nothing
  // is wrong with the input.
  QVERIFY(!this->Model->reparent(table, this->sceneItem()));
  QVERIFY2(log.messages().isEmpty(), qPrintable(log.messages().join('\n')));
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // The tests need a running application object with its scene and logic, which init() fetches, so
  // the plain QTest main would not do.
  return qOrvexTestingExecInGUIApplication<qKivoSubjectHierarchyModelTest>(argc, argv);
}

#include "qKivoSubjectHierarchyModelTest.moc"
