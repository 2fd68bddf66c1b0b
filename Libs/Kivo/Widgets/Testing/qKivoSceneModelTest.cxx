/*
 * Fills scenes with nodes, attaches scene models to them and compares the models' rows, cells and
 * signals with what the scenes then hold. Test functions create their own scene and model locally,
 * so no state passes from one to the next. A helper flattens the node rows and extra rows to a
 * string list, so one comparison covers order, labels and row count. A subclass of the model
 * counts rebuilds, which tells a full repopulation from row-by-row changes. Creation order
 * matters: a scene declared before its model outlives it, and the two tests about destruction use
 * inner blocks to control which goes first.
 */
#include "qKivoSceneModel.h"

#include <QApplication>
#include <QIcon>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <vtkCallbackCommand.h>
#include <vtkKivoCameraNode.h>
#include <vtkKivoModelDisplayNode.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScene.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

/// The real scene model, counting its rebuilds and, when asked, answering a
/// fixed position for new rows.
class qKivoTestingSceneModel : public qKivoSceneModel
{
public:
  int Populations = 0;
  // The marker is -2 because -1 is already a real answer of nodeIndex(), the one given for a null
  // node.
  int ForcedNodeIndex = -2; // -2: the real position

  // The base class consults this override when it places a new row, so a forced value can send the
  // row to a position the scene would never give. The qualified call is needed, as an unqualified
  // one would recurse.
  int nodeIndex(vtkKivoNode* node) const override
  {
    return this->ForcedNodeIndex == -2 ? this->qKivoSceneModel::nodeIndex(node)
                                       : this->ForcedNodeIndex;
  }

protected:
  // Counts, then lets the base class do the work, so the rows are built as usual. Tests reset the
  // counter after setKivoScene(), which itself adds 1, when they want to count only later
  // rebuilds.
  void populateScene() override
  {
    ++this->Populations;
    this->qKivoSceneModel::populateScene();
  }
};

namespace
{
vtkKivoNode* addNode(vtkKivoScene* scene, const char* name)
{
  // The local reference ends on return, so the scene's reference keeps the node alive. The
  // returned pointer owns nothing: do not use it after the node is removed unless the caller holds
  // a reference of its own.
  vtkNew<vtkKivoCameraNode> node;
  node->SetName(name);
  return scene->AddNode(node);
}

/// The display texts of the scene item's rows, separators as "--".
QStringList rowTexts(qKivoSceneModel& model)
{
  QStringList texts;
  QStandardItem* sceneItem = model.kivoSceneItem();
  // A model without a scene has no scene item; testing it in the loop condition makes that case an
  // empty list instead of a crash.
  for (int row = 0; sceneItem && row < sceneItem->rowCount(); ++row)
  {
    QStandardItem* item = sceneItem->child(row, 0);
    // A separator row has empty text, so it is recognised by its accessible description. Without
    // the "--" mark it would look like a node with an empty name.
    texts << (item->data(Qt::AccessibleDescriptionRole).toString() == "separator" ? "--"
                                                                                  : item->text());
  }
  return texts;
}

void checkRowsOnAdd(vtkObject*, unsigned long, void* clientData, void* callData)
{
  // The client data must have been stored as a qKivoSceneModel pointer, because a cast from void*
  // cannot adjust a pointer of another type.
  auto* model = static_cast<qKivoSceneModel*>(clientData);
  // A default-priority observer of NodeAddedEvent finds the row already there.
  QVERIFY(model->indexFromNode(static_cast<vtkKivoNode*>(callData)).isValid());
}
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test itself: it supplies the rows for the slot with the same name without that ending.
class qKivoSceneModelTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void itemDataRolesHaveFixedValues();
  void newModelHasOneColumnAndNoRows();
  void flatModelMirrorsTheScene();
  void rowsFollowAdditionsAndRemovals();
  void additionsReachTheModelBeforeDefaultObservers();
  void settingTheSameSceneRebuildsNothing();
  void extraItemsSurroundTheNodeRows();
  void rowBeyondTheLastNodeRowLandsBeforeThePostItems();
  void columnPropertiesGiveTheColumnCount_data();
  void columnPropertiesGiveTheColumnCount();
  void cellsShowNameIDAndToolTips();
  void editsAreWrittenBackToTheNode();
  void onlySelectableNodesAreCheckable();
  void visibilityColumnShowsAndSetsTheVisibility();
  void refreshOfAPartlyVisibleNodeKeepsItsDisplayNodes();
  void idChangeKeepsTheRow();
  void nodeNeverInsertedHasNoIndex();
  void nodeIndexIsThePositionInTheScene();
  void rowsMovedBehindTheModelAreFoundAgain();
  void importEndsInOneRebuild_data();
  void importEndsInOneRebuild();
  void lazyBatchChangesNoRowUntilItEnds();
  void batchWithoutLazyUpdateChangesRowsOneByOne();
  void closeRebuildsTheModel();
  void closeEndsTheNodeObservations();
  void deletedSceneEmptiesAndDetachesTheModel();
  void modelDeletedFirstLeavesTheSceneUntouched();
};

//----------------------------------------------------------------------------
void qKivoSceneModelTest::itemDataRolesHaveFixedValues()
{
  // Qt::UserRole is 256, so the first role is UserRole + 1 = 257 and the rest follow by one.
  // Inserting a role in the middle of the enumeration would shift the later numbers and fail here.
  QCOMPARE(int(qKivoSceneModel::NodeIDRole), 257);
  QCOMPARE(int(qKivoSceneModel::NodeAddressRole), 258);
  QCOMPARE(int(qKivoSceneModel::ExtraItemsMapRole), 259);
  QCOMPARE(int(qKivoSceneModel::VisibilityStateRole), 260);
  // Constructed before the lookups below, so that they see the types known once a model exists.
  // QMetaType::type() answers UnknownType for a name that has not been registered.
  qKivoSceneModel model;
  QVERIFY(QMetaType::type("qKivoSceneModel::NodeTypes") != QMetaType::UnknownType);
  QVERIFY(QMetaType::type("QStandardItem*") != QMetaType::UnknownType);
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::newModelHasOneColumnAndNoRows()
{
  qKivoSceneModel model;
  QCOMPARE(model.columnCount(), 1);
  QCOMPARE(model.rowCount(), 0);
  QVERIFY(!model.kivoSceneItem());
  QVERIFY(!model.kivoSceneIndex().isValid());
  // By default only visible nodes are listened to. Later tests that need a node's own changes to
  // reach its row therefore set AllNodes or call observeNode() first.
  QCOMPARE(model.listenNodeModifiedEvent(), qKivoSceneModel::OnlyVisibleNodes);
  QCOMPARE(model.nameColumn(), 0);
  QCOMPARE(model.extraItemColumn(), 0);
  // A column of -1 means that the property is shown in no column.
  QCOMPARE(model.idColumn(), -1);
  QVERIFY(!model.lazyUpdate());
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::flatModelMirrorsTheScene()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoNode* a = addNode(scene, "A");
  vtkKivoNode* b = addNode(scene, "B");
  vtkKivoNode* c = addNode(scene, "C");
  qKivoSceneModel model;
  // Set before the scene, so the rows are built with two cells from the start.
  model.setIDColumn(1);
  model.setKivoScene(scene);

  // The scene itself is the one top-level row and the nodes are its children, so this stays 1
  // however many nodes there are.
  QCOMPARE(model.rowCount(), 1);
  QStandardItem* sceneItem = model.kivoSceneItem();
  QVERIFY(sceneItem);
  QCOMPARE(sceneItem->text(), QString("Scene"));
  QCOMPARE(sceneItem->data(qKivoSceneModel::NodeIDRole).toString(), QString("scene"));
  QCOMPARE(sceneItem->data(qKivoSceneModel::NodeAddressRole).toLongLong(),
           reinterpret_cast<qlonglong>(scene.GetPointer()));
  QCOMPARE(sceneItem->flags(), Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
  QCOMPARE(model.item(0, 1)->flags(), Qt::NoItemFlags);
  QVERIFY(!model.kivoNodeFromItem(sceneItem));

  QCOMPARE(rowTexts(model), QStringList({ "A", "B", "C" }));
  int row = 0;
  for (vtkKivoNode* node : { a, b, c })
  {
    // Both cells of a row carry the node's ID and address, so a node can be found from any cell
    // and not just from the name cell.
    for (int column = 0; column < 2; ++column)
    {
      QStandardItem* cell = sceneItem->child(row, column);
      QCOMPARE(cell->data(qKivoSceneModel::NodeIDRole).toString(), QString(node->GetID()));
      QCOMPARE(cell->data(qKivoSceneModel::NodeAddressRole).toLongLong(),
               reinterpret_cast<qlonglong>(node));
      QCOMPARE(model.kivoNodeFromItem(cell), node);
    }
    QCOMPARE(model.indexFromNode(node), sceneItem->child(row, 0)->index());
    // One index for each column: two columns give 2.
    QCOMPARE(model.indexes(node).count(), 2);
    QCOMPARE(model.nodeIndex(node), row);
    ++row;
  }
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::rowsFollowAdditionsAndRemovals()
{
  vtkNew<vtkKivoScene> scene;
  addNode(scene, "A");
  qKivoSceneModel model;
  // Attached after A but before B and C, so A's row comes from the initial population and the
  // other two from insertions.
  model.setKivoScene(scene);
  vtkKivoNode* b = addNode(scene, "B");
  vtkKivoNode* c = addNode(scene, "C");
  QCOMPARE(rowTexts(model), QStringList({ "A", "B", "C" }));

  // The pointer b must not be used after this call, since addNode() kept no reference for the
  // caller. C then moves up from position 1 + 1 = 2 to 1, both in the scene and in the model.
  scene->RemoveNode(b);
  QCOMPARE(rowTexts(model), QStringList({ "A", "C" }));
  QCOMPARE(model.nodeIndex(c), 1);
  QCOMPARE(model.indexFromNode(c).row(), 1);
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::additionsReachTheModelBeforeDefaultObservers()
{
  vtkNew<vtkKivoScene> scene;
  qKivoSceneModel model;
  model.setKivoScene(scene);
  vtkNew<vtkCallbackCommand> check;
  check->SetCallback(checkRowsOnAdd);
  // A raw pointer to a local model, so no node may be added to the scene once the model is gone.
  // The model is declared after the scene and is therefore destroyed before it.
  check->SetClientData(&model);
  scene->AddObserver(vtkKivoScene::NodeAddedEvent, check);
  // The row is checked inside the callback, while the event is still being delivered. The
  // comparison below would pass even if the row arrived after the other observers had run.
  addNode(scene, "A");
  QCOMPARE(rowTexts(model), QStringList{ "A" });
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::settingTheSameSceneRebuildsNothing()
{
  vtkNew<vtkKivoScene> scene;
  addNode(scene, "A");
  qKivoTestingSceneModel model;
  model.setKivoScene(scene);
  QCOMPARE(model.Populations, 1);
  // Created after the first setKivoScene(), so it records just what the second call does.
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  model.setKivoScene(scene);
  QCOMPARE(model.Populations, 1);
  QCOMPARE(removed.count(), 0);
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::extraItemsSurroundTheNodeRows()
{
  vtkNew<vtkKivoScene> scene;
  addNode(scene, "A");
  addNode(scene, "B");
  qKivoTestingSceneModel model;
  model.setKivoScene(scene);
  QStandardItem* sceneItem = model.kivoSceneItem();
  // The extra rows need a parent item, which exists only once a scene is set. With one pre item
  // and two nodes, the nodes take rows 1 and 2, and the separator lands on row 3.
  model.setPreItems({ "None" }, sceneItem);
  model.setPostItems({ "separator", "Create new" }, sceneItem);
  QCOMPARE(rowTexts(model), QStringList({ "None", "A", "B", "--", "Create new" }));

  QStandardItem* none = sceneItem->child(0, 0);
  // Extra rows hold a fixed word where node rows hold the node's ID, which is how they are told
  // apart. They have no node, so looking one up gives null.
  QCOMPARE(none->data(qKivoSceneModel::NodeIDRole).toString(), QString("preItem"));
  QCOMPARE(none->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  QVERIFY(!model.kivoNodeFromItem(none));
  QStandardItem* separator = sceneItem->child(3, 0);
  QCOMPARE(separator->data(qKivoSceneModel::NodeIDRole).toString(), QString("postItem"));
  QCOMPARE(separator->text(), QString());
  QCOMPARE(separator->flags(), Qt::ItemIsEnabled);
  QCOMPARE(model.preItems(sceneItem), QStringList{ "None" });
  QCOMPARE(model.postItems(sceneItem), QStringList({ "separator", "Create new" }));
  // The lists are also kept on the parent item, in a map with one entry for each kind of extra
  // item.
  const QVariantMap map = sceneItem->data(qKivoSceneModel::ExtraItemsMapRole).toMap();
  QCOMPARE(map.value("postItem").toStringList(), QStringList({ "separator", "Create new" }));

  // The same items again change nothing.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  model.setPreItems({ "None" }, sceneItem);
  QCOMPARE(inserted.count(), 0);

  // New nodes go before the post items; a rebuild keeps the extra rows.
  addNode(scene, "C");
  QCOMPARE(rowTexts(model), QStringList({ "None", "A", "B", "C", "--", "Create new" }));
  // An import state that adds nothing still ends in a rebuild, so the count goes from 1 to 2;
  // setting extra items did not count. The sceneItem pointer is used again below, which relies on
  // the rebuild keeping the scene item itself.
  scene->StartState(vtkKivoScene::ImportState);
  scene->EndState(vtkKivoScene::ImportState);
  QCOMPARE(model.Populations, 2);
  QCOMPARE(rowTexts(model), QStringList({ "None", "A", "B", "C", "--", "Create new" }));

  model.setPreItems({}, sceneItem);
  QCOMPARE(rowTexts(model), QStringList({ "A", "B", "C", "--", "Create new" }));
  model.setPreItems({ "x" }, nullptr); // ignored
  QVERIFY(model.preItems(nullptr).isEmpty());
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::rowBeyondTheLastNodeRowLandsBeforeThePostItems()
{
  vtkNew<vtkKivoScene> scene;
  addNode(scene, "A");
  qKivoTestingSceneModel model;
  model.setKivoScene(scene);
  model.setPostItems({ "Last" }, model.kivoSceneItem());
  // Forced only now, so A was placed by its real position. B then asks for row 42 while there is
  // one node row; it has to go to row 1 and push "Last" to row 2, not be appended after it.
  model.ForcedNodeIndex = 42;
  addNode(scene, "B");
  QCOMPARE(rowTexts(model), QStringList({ "A", "B", "Last" }));
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::columnPropertiesGiveTheColumnCount_data()
{
  QTest::addColumn<QString>("property");
  QTest::addColumn<int>("value");
  QTest::addColumn<int>("columns");
  // The model has as many columns as its highest column property plus one: with the ID in column 3
  // and the others at 0 or hidden, 3 + 1 = 4. With everything hidden that sum would be 0, yet one
  // column stays.
  QTest::newRow("ID column 3 gives 4 columns") << "idColumn" << 3 << 4;
  QTest::newRow("visibility column 2 gives 3 columns") << "visibilityColumn" << 2 << 3;
  QTest::newRow("extra-item column 5 gives 6 columns") << "extraItemColumn" << 5 << 6;
  QTest::newRow("every column hidden keeps one column") << "nameColumn" << -1 << 1;
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::columnPropertiesGiveTheColumnCount()
{
  QFETCH(QString, property);
  QFETCH(int, value);
  QFETCH(int, columns);
  vtkNew<vtkKivoScene> scene;
  addNode(scene, "A");
  qKivoSceneModel model;
  model.setKivoScene(scene);
  // The extra-item column is 0 by default and would hold a column open by itself, so it is hidden
  // too before the name column is.
  if (value == -1)
  {
    model.setExtraItemColumn(-1);
  }
  // setProperty() returns true only for a property declared on the class, so a misspelt name in
  // the table fails here instead of silently creating a dynamic property.
  QVERIFY(model.setProperty(property.toLatin1(), value));
  QCOMPARE(model.columnCount(), columns);
  QCOMPARE(model.kivoSceneItem()->columnCount(), columns);
  // The scene was set before the property, so this checks that rows already built gain cells up to
  // the last column, and that those cells carry the node's ID.
  QCOMPARE(model.kivoSceneItem()->child(0, columns - 1)->data(qKivoSceneModel::NodeIDRole),
           QVariant(QString(scene->GetNthNode(0)->GetID())));
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::cellsShowNameIDAndToolTips()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoNode* a = addNode(scene, "A");
  qKivoSceneModel model;
  model.setIDColumn(1);
  // Shares column 1 with the ID, so that cell has the ID as its text and the node's name as its
  // tool tip. The name cell keeps the node's tag name as its tool tip.
  model.setToolTipNameColumn(1);
  model.setKivoScene(scene);
  QStandardItem* name = model.itemFromNode(a, 0);
  QStandardItem* id = model.itemFromNode(a, 1);
  QCOMPARE(name->text(), QString("A"));
  QCOMPARE(name->toolTip(), QString(a->GetNodeTagName()));
  QCOMPARE(name->flags() & Qt::ItemIsEditable, Qt::ItemIsEditable);
  QCOMPARE(id->text(), QString(a->GetID()));
  QCOMPARE(id->toolTip(), QString("A"));
  QCOMPARE(id->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  // The base model neither drags nor takes drops.
  QCOMPARE(model.supportedDropActions(), Qt::IgnoreAction);
  QCOMPARE(name->flags() & (Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled), Qt::NoItemFlags);

  // A refresh follows the node once the model observes it.
  model.observeNode(a);
  a->SetName("Renamed");
  QCOMPARE(name->text(), QString("Renamed"));
  QCOMPARE(id->toolTip(), QString("Renamed"));
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::editsAreWrittenBackToTheNode()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoNode* a = addNode(scene, "A");
  vtkKivoNode* b = addNode(scene, "B");
  qKivoSceneModel model;
  model.setKivoScene(scene);
  // Changing an item makes the model write the cell back to its node, so the edit needs no further
  // call.
  model.itemFromNode(a)->setText("Edited");
  QCOMPARE(QString(a->GetName()), QString("Edited"));

  // While the scene closes, rows of removed nodes stay until the close ends.
  scene->StartState(vtkKivoScene::CloseState);
  // Fetched while b is still in the scene, since b may no longer be used after the removal.
  QStandardItem* orphan = model.itemFromNode(b);
  scene->RemoveNode(b);
  // Has to come before the edit that logs the message. Qt Test also fails the test if the message
  // never appears, so this proves that the edit was noticed and turned away.
  QTest::ignoreMessage(
    QtCriticalMsg, "qKivoSceneModel::onItemChanged: Failed to get Kivo node from scene model item");
  orphan->setText("Lost");
  QCOMPARE(QString(a->GetName()), QString("Edited"));
  scene->EndState(vtkKivoScene::CloseState);
  // The rebuild at the end of the close reads the names from the nodes again: A shows its edited
  // name, because the edit reached the node, and B's row is gone.
  QCOMPARE(rowTexts(model), QStringList{ "Edited" });
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::onlySelectableNodesAreCheckable()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoNode* selectable = addNode(scene, "selectable");
  vtkKivoNode* fixed = addNode(scene, "fixed");
  fixed->SetSelectable(0);
  qKivoSceneModel model;
  model.setCheckableColumn(1);
  model.setKivoScene(scene);

  QStandardItem* check = model.itemFromNode(selectable, 1);
  QCOMPARE(check->flags() & Qt::ItemIsUserCheckable, Qt::ItemIsUserCheckable);
  QCOMPARE(model.itemFromNode(fixed, 1)->flags() & Qt::ItemIsUserCheckable, Qt::NoItemFlags);
  // The box belongs to the checkable column alone; the name cell of a selectable node has none.
  QCOMPARE(model.itemFromNode(selectable, 0)->flags() & Qt::ItemIsUserCheckable, Qt::NoItemFlags);
  QCOMPARE(check->checkState(), Qt::Unchecked);

  check->setCheckState(Qt::Checked);
  QCOMPARE(selectable->GetSelected(), 1);
  check->setCheckState(Qt::Unchecked);
  QCOMPARE(selectable->GetSelected(), 0);
}

//----------------------------------------------------------------------------
namespace
{
/// A model node with two display nodes, the first visible and the second not.
vtkKivoModelNode* addPartlyVisibleModel(vtkKivoScene* scene)
{
  vtkNew<vtkKivoModelNode> model;
  model->SetName("model");
  scene->AddNode(model);
  for (int visible : { 1, 0 })
  {
    vtkNew<vtkKivoModelDisplayNode> display;
    display->SetVisibility(visible);
    // Added to the scene before its ID is read, because the model node refers to its display nodes
    // by ID.
    scene->AddNode(display);
    model->AddAndObserveDisplayNodeID(display->GetID());
  }
  return model;
}
} // namespace

void qKivoSceneModelTest::visibilityColumnShowsAndSetsTheVisibility()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoModelNode* modelNode = addPartlyVisibleModel(scene);
  vtkKivoNode* camera = addNode(scene, "camera");
  qKivoSceneModel model;
  model.setVisibilityColumn(1);
  model.setKivoScene(scene);

  QStandardItem* visibility = model.itemFromNode(modelNode, 1);
  // The state sums up the display nodes: 1 when all are visible, 0 when none is, 2 when they
  // differ. Here the visibilities are 1 and 0, which gives 2.
  QCOMPARE(visibility->data(qKivoSceneModel::VisibilityStateRole).toInt(), 2);
  // QIcon has no equality operator, so both icons are drawn at the same size and their images are
  // compared.
  QCOMPARE(visibility->data(Qt::DecorationRole).value<QIcon>().pixmap(21).toImage(),
           QIcon(":Icons/VisiblePartially.png").pixmap(21).toImage());
  // No display information: -1, and the decoration is left alone.
  QStandardItem* cameraVisibility = model.itemFromNode(camera, 1);
  QCOMPARE(cameraVisibility->data(qKivoSceneModel::VisibilityStateRole).toInt(), -1);
  QVERIFY(cameraVisibility->data(Qt::DecorationRole).isNull());
  // A display node's own row shows its visibility.
  QCOMPARE(model.itemFromNode(modelNode->GetNthDisplayNode(1), 1)
             ->data(qKivoSceneModel::VisibilityStateRole)
             .toInt(),
           0);

  visibility->setData(0, qKivoSceneModel::VisibilityStateRole);
  QCOMPARE(modelNode->GetDisplayVisibility(), 0);
  // Writing a state sets every display node of the node, including the second one, which was
  // hidden at the start.
  visibility->setData(1, qKivoSceneModel::VisibilityStateRole);
  QCOMPARE(modelNode->GetNthDisplayNode(0)->GetVisibility(), 1);
  QCOMPARE(modelNode->GetNthDisplayNode(1)->GetVisibility(), 1);
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::refreshOfAPartlyVisibleNodeKeepsItsDisplayNodes()
{
  // A refresh whose cell changed writes the row back to the node; the
  // partly-visible state (2) must not be written to every display node.
  vtkNew<vtkKivoScene> scene;
  vtkKivoModelNode* modelNode = addPartlyVisibleModel(scene);
  // Both display nodes start visible, so the state is 1 and the later refresh really changes the
  // cell to 2. Starting at 2, the cell would not change and no write-back would be put to the
  // test.
  modelNode->GetNthDisplayNode(1)->SetVisibility(1);
  qKivoSceneModel model;
  model.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
  model.setVisibilityColumn(0);
  model.setKivoScene(scene);
  QCOMPARE(model.itemFromNode(modelNode)->data(qKivoSceneModel::VisibilityStateRole).toInt(), 1);

  modelNode->GetNthDisplayNode(1)->SetVisibility(0);
  modelNode->Modified(); // the plain scene model refreshes on the node's own events
  QCOMPARE(model.itemFromNode(modelNode)->data(qKivoSceneModel::VisibilityStateRole).toInt(), 2);
  QCOMPARE(modelNode->GetNthDisplayNode(0)->GetVisibility(), 1);
  QCOMPARE(modelNode->GetNthDisplayNode(1)->GetVisibility(), 0);
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::idChangeKeepsTheRow()
{
  vtkNew<vtkKivoScene> scene;
  addNode(scene, "A");
  vtkKivoNode* b = addNode(scene, "B");
  qKivoSceneModel model;
  model.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
  model.setIDColumn(1);
  model.setKivoScene(scene);

  // The row still holds the old ID when the change arrives, so it cannot be found by the new one.
  // It must be updated in place, both in the ID role and in the ID text, instead of being added a
  // second time.
  b->SetID("vtkKivoCameraNodeRenamed");
  QCOMPARE(rowTexts(model), QStringList({ "A", "B" }));
  QStandardItem* sceneItem = model.kivoSceneItem();
  QCOMPARE(sceneItem->child(1, 0)->data(qKivoSceneModel::NodeIDRole).toString(),
           QString("vtkKivoCameraNodeRenamed"));
  QCOMPARE(sceneItem->child(1, 1)->text(), QString("vtkKivoCameraNodeRenamed"));
  QCOMPARE(model.indexFromNode(b).row(), 1);
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::nodeNeverInsertedHasNoIndex()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoNode* a = addNode(scene, "A");
  qKivoSceneModel model;
  model.setKivoScene(scene);
  vtkNew<vtkKivoCameraNode> lookalike; // same ID, never in the model
  lookalike->SetID(a->GetID());
  // A lookup that matched by ID alone would return A's row for this node.
  QVERIFY(!model.indexFromNode(lookalike).isValid());
  QVERIFY(!model.indexFromNode(nullptr).isValid());
  QCOMPARE(model.nodeIndex(nullptr), -1);
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::nodeIndexIsThePositionInTheScene()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoNode* a = addNode(scene, "A");
  vtkKivoNode* b = addNode(scene, "B");
  vtkKivoNode* c = addNode(scene, "C");
  qKivoSceneModel model;
  model.setKivoScene(scene);
  QCOMPARE(model.nodeIndex(c), 2);
  scene->RemoveNode(b);
  QCOMPARE(model.nodeIndex(a), 0);
  QCOMPARE(model.nodeIndex(c), 1);
  QCOMPARE(rowTexts(model), QStringList({ "A", "C" }));
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::rowsMovedBehindTheModelAreFoundAgain()
{
  vtkNew<vtkKivoScene> scene;
  addNode(scene, "A");
  vtkKivoNode* b = addNode(scene, "B");
  addNode(scene, "C");
  qKivoSceneModel model;
  model.setKivoScene(scene);
  QStandardItem* sceneItem = model.kivoSceneItem();

  // A row taken out and put back elsewhere is the node's row there.
  QList<QStandardItem*> row = sceneItem->takeRow(1);
  sceneItem->insertRow(2, row);
  QCOMPARE(model.indexFromNode(b).row(), 2);
  QCOMPARE(model.itemFromNode(b), row.first());
  b->SetName("B2");
  // Called directly, so this step does not depend on the model observing the node. The refresh
  // updates the row where it now is, at 2, and does not move it back to the node's position in the
  // scene, which is 1.
  model.updateNodeItems(b, b->GetID());
  QCOMPARE(rowTexts(model), QStringList({ "A", "C", "B2" }));

  // Asked for while its row is out, the node is forgotten: a row put back later is not its.
  row = sceneItem->takeRow(2);
  QVERIFY(!model.indexFromNode(b).isValid());
  sceneItem->insertRow(0, row);
  QVERIFY(!model.indexFromNode(b).isValid());

  // A row removed for good leaves the node without a row until the next rebuild.
  sceneItem->removeRow(0);
  QVERIFY(!model.indexFromNode(b).isValid());
  scene->StartState(vtkKivoScene::ImportState);
  scene->EndState(vtkKivoScene::ImportState);
  // The rebuild follows the order of the scene again, so B returns to row 1 between A and C.
  QCOMPARE(model.indexFromNode(b).row(), 1);
  QCOMPARE(rowTexts(model), QStringList({ "A", "B2", "C" }));
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::importEndsInOneRebuild_data()
{
  // Lazy update concerns batches other than imports as well, so both settings must give the same
  // single rebuild here.
  QTest::addColumn<bool>("lazy");
  QTest::newRow("without lazy update") << false;
  QTest::newRow("with lazy update") << true;
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::importEndsInOneRebuild()
{
  QFETCH(bool, lazy);
  vtkNew<vtkKivoScene> scene;
  addNode(scene, "A");
  qKivoTestingSceneModel model;
  model.setLazyUpdate(lazy);
  model.setKivoScene(scene);
  model.Populations = 0;

  scene->StartState(vtkKivoScene::ImportState);
  addNode(scene, "B");
  // While the import runs, B is in the scene but not yet in the model.
  QCOMPARE(rowTexts(model), QStringList{ "A" });
  scene->EndState(vtkKivoScene::ImportState);
  QCOMPARE(rowTexts(model), QStringList({ "A", "B" }));
  QCOMPARE(model.Populations, 1);
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::lazyBatchChangesNoRowUntilItEnds()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoNode* a = addNode(scene, "A");
  qKivoTestingSceneModel model;
  model.setLazyUpdate(true);
  model.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
  model.setKivoScene(scene);
  model.Populations = 0;
  QStringList order;
  connect(&model, &qKivoSceneModel::sceneAboutToBeUpdated, [&] { order << "about"; });
  connect(&model, &qKivoSceneModel::sceneUpdated, [&] { order << "updated"; });
  // Logged together with the two scene signals, so the list shows whether rows were inserted
  // between them.
  connect(&model, &QAbstractItemModel::rowsInserted, [&] { order << "row"; });

  scene->StartState(vtkKivoScene::BatchProcessState);
  QCOMPARE(order, QStringList{ "about" });
  addNode(scene, "B");
  addNode(scene, "C");
  scene->RemoveNode(a);
  // The row of A is still shown although its node has left the scene; its text comes from the
  // item, not from the node.
  QCOMPARE(rowTexts(model), QStringList{ "A" });
  QCOMPARE(order, QStringList{ "about" });

  scene->EndState(vtkKivoScene::BatchProcessState);
  QCOMPARE(rowTexts(model), QStringList({ "B", "C" }));
  QCOMPARE(order.first(), QString("about"));
  QCOMPARE(order.last(), QString("updated"));
  // Two additions and one removal cost a single rebuild, and the update signal follows the last
  // inserted row.
  QCOMPARE(model.Populations, 1);
  // The rebuilt rows are observed again.
  scene->GetNthNode(0)->SetName("B2");
  QCOMPARE(rowTexts(model), QStringList({ "B2", "C" }));
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::batchWithoutLazyUpdateChangesRowsOneByOne()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoNode* a = addNode(scene, "A");
  qKivoTestingSceneModel model;
  model.setKivoScene(scene);
  model.Populations = 0;
  QSignalSpy about(&model, &qKivoSceneModel::sceneAboutToBeUpdated);
  QSignalSpy updated(&model, &qKivoSceneModel::sceneUpdated);

  scene->StartState(vtkKivoScene::BatchProcessState);
  addNode(scene, "B");
  QCOMPARE(rowTexts(model), QStringList({ "A", "B" }));
  scene->RemoveNode(a);
  QCOMPARE(rowTexts(model), QStringList{ "B" });
  scene->EndState(vtkKivoScene::BatchProcessState);
  // Without lazy update the batch is not announced: rows change at once, so there is neither a
  // rebuild nor a signal around it.
  QCOMPARE(about.count(), 0);
  QCOMPARE(updated.count(), 0);
  QCOMPARE(model.Populations, 0);
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::closeRebuildsTheModel()
{
  vtkNew<vtkKivoScene> scene;
  addNode(scene, "A");
  addNode(scene, "B");
  qKivoTestingSceneModel model;
  model.setKivoScene(scene);
  model.Populations = 0;
  scene->Clear(1);
  QVERIFY(rowTexts(model).isEmpty());
  QCOMPARE(model.Populations, 1);
  // Clearing the scene empties the rows but leaves the scene item, since the scene is still
  // attached.
  QVERIFY(model.kivoSceneItem());
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::closeEndsTheNodeObservations()
{
  vtkNew<vtkKivoScene> scene;
  // This extra reference keeps the node alive through Clear(), so renaming it afterwards is valid
  // and would reveal an observation left behind.
  vtkSmartPointer<vtkKivoNode> kept = addNode(scene, "A");
  addNode(scene, "B");
  qKivoSceneModel model;
  model.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
  model.setKivoScene(scene);
  scene->Clear(1);
  QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
  // A node that outlives the close is no longer followed.
  kept->SetName("A2");
  QVERIFY(changes.isEmpty());
  // Nodes added afterwards are.
  vtkKivoNode* added = addNode(scene, "C");
  added->SetName("C2");
  QCOMPARE(rowTexts(model), QStringList{ "C2" });
  // And none once the model leaves the scene.
  model.setKivoScene(nullptr);
  // Drops what was recorded while C was followed and the scene was detached, so just the two
  // renames below can count. The node C is still held by the scene.
  changes.clear();
  kept->SetName("A3");
  added->SetName("C3");
  QVERIFY(changes.isEmpty());
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::deletedSceneEmptiesAndDetachesTheModel()
{
  qKivoSceneModel model;
  {
    // The only owner of the scene, so the end of this block deletes it while the model is still
    // attached.
    vtkSmartPointer<vtkKivoScene> scene = vtkSmartPointer<vtkKivoScene>::New();
    addNode(scene, "A");
    model.setKivoScene(scene);
    // Set so that the end of the test can show that extra items go away with their scene and are
    // not carried over to the next one. It is a child of the scene item, so the top-level count
    // stays 1.
    model.setPreItems({ "None" }, model.kivoSceneItem());
    QCOMPARE(model.rowCount(), 1);
  }
  // The model held a weak reference: the scene is gone, and so are its rows.
  QVERIFY(model.kivoScene() == nullptr);
  QCOMPARE(model.rowCount(), 0);
  QCOMPARE(model.columnCount(), 1);
  QVERIFY(!model.kivoSceneItem());

  // Nothing dangles: another scene can be set and mirrored.
  vtkNew<vtkKivoScene> other;
  addNode(other, "B");
  model.setKivoScene(other);
  QCOMPARE(rowTexts(model), QStringList{ "B" });
  QVERIFY(model.preItems(model.kivoSceneItem()).isEmpty());
}

//----------------------------------------------------------------------------
void qKivoSceneModelTest::modelDeletedFirstLeavesTheSceneUntouched()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoNode* a = addNode(scene, "A");
  {
    qKivoSceneModel model;
    model.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
    model.setKivoScene(scene);
    // Confirms that the observer was there, without which its absence after the block would prove
    // nothing.
    QVERIFY(scene->HasObserver(vtkKivoScene::NodeAddedEvent));
  }
  QVERIFY(!scene->HasObserver(vtkKivoScene::NodeAddedEvent));
  // A rename, an addition and a removal are events the model followed while it lived; an observer
  // left behind would be called on a destroyed model here.
  a->SetName("still fine");
  addNode(scene, "B");
  scene->RemoveNode(a);
}

// Supplies main() with an application object, which must exist before icons can be drawn to
// pixmaps. The include below it brings in the generated meta-object code, needed because the test
// class is declared in a source file and not in a header.
QTEST_MAIN(qKivoSceneModelTest)
#include "qKivoSceneModelTest.moc"
