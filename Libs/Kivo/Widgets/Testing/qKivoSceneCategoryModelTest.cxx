/*
 * Fills small scenes with nodes and checks the rows that a category model, or a color table model
 * with preview icons, builds from them. Nodes go in through addNode or addTable, the model turns
 * them into items, and layout flattens the items into strings, so that one comparison covers both
 * grouping and order. Changes are tested in both directions: an attribute set on a node moves its
 * row, and text set on an item is written back to the node. Each test builds its own scene and
 * model, so no state passes from one test to the next.
 */
#include "qKivoSceneCategoryModel.h"
#include "qKivoSceneColorTableModel.h"

#include <QApplication>
#include <QIcon>
#include <QTest>

#include <vtkKivoCameraNode.h>
#include <vtkKivoColorTableNode.h>
#include <vtkKivoScene.h>
#include <vtkNew.h>

namespace
{
// A null category leaves the attribute unset, while an empty string sets it to the empty value;
// the tests use both cases. The local vtkNew drops its reference on return, so the scene keeps the
// node alive and the caller must not delete it.
vtkKivoNode* addNode(vtkKivoScene* scene, const char* name, const char* category = nullptr)
{
  vtkNew<vtkKivoCameraNode> node;
  node->SetName(name);
  if (category)
  {
    node->SetAttribute("Category", category);
  }
  return scene->AddNode(node);
}

// The colors become entries 0, 1, 2 and so on in list order, all opaque. An empty list sets no
// entry.
vtkKivoColorTableNode* addTable(vtkKivoScene* scene, const char* name, const QList<QColor>& colors)
{
  vtkNew<vtkKivoColorTableNode> table;
  table->SetName(name);
  int entry = 0;
  for (const QColor& color : colors)
  {
    table->SetColor(entry++, color.redF(), color.greenF(), color.blueF(), 1.0);
  }
  return vtkKivoColorTableNode::SafeDownCast(scene->AddNode(table));
}

/// The tree under the scene item as "name" and "category/name" lines.
QStringList layout(qKivoSceneModel& model)
{
  QStringList lines;
  QStandardItem* sceneItem = model.kivoSceneItem();
  for (int row = 0; sceneItem && row < sceneItem->rowCount(); ++row)
  {
    QStandardItem* item = sceneItem->child(row, 0);
    // A row without children is written as its bare text. A category row that has lost its last
    // node would therefore still show up in the comparison, looking like a plain node.
    if (item->rowCount() == 0)
    {
      lines << item->text();
    }
    for (int child = 0; child < item->rowCount(); ++child)
    {
      lines << item->text() + "/" + item->child(child, 0)->text();
    }
  }
  return lines;
}

// QIcon does not scale a pixmap up to the requested size, so the size checks on the returned image
// do test the size of the stored preview. An item without an icon gives a null image.
QImage decoration(QStandardItem* item)
{
  return item->data(Qt::DecorationRole).value<QIcon>().pixmap(50, 31).toImage();
}
} // namespace

/// Exposes the category model's node test to the test.
class qKivoTestingCategoryModel : public qKivoSceneCategoryModel
{
public:
  using qKivoSceneCategoryModel::isANode;
};

class qKivoSceneCategoryModelTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void nodesAreGroupedByCategory();
  void categoryRowIsNotANode();
  void categoryChangeMovesTheRowToAnExistingCategory();
  void writingBackStoresTheCategory();
  void rebuildGroupsExistingNodes();
  void colorTablesShowPreviews();
  void previewIsRemadeOnlyForANewerColorMap();
};

//----------------------------------------------------------------------------
void qKivoSceneCategoryModelTest::nodesAreGroupedByCategory()
{
  vtkNew<vtkKivoScene> scene;
  qKivoSceneCategoryModel model;
  model.setKivoScene(scene);
  // The fixed rows are set before any node is added, so each later insertion has to find its place
  // between them.
  model.setPreItems({ "None" }, model.kivoSceneItem());
  model.setPostItems({ "Last" }, model.kivoSceneItem());
  addNode(scene, "plain");
  addNode(scene, "c1", "C");
  addNode(scene, "d1", "D");
  addNode(scene, "c2", "C");
  addNode(scene, "empty", "");
  // Category rows stand in the order in which their first node arrived, and before the nodes
  // without a category. So "plain", added first, comes after D, and c2 joins c1 although d1 was
  // added in between. An empty category counts as none.
  QCOMPARE(layout(model),
           QStringList({ "None", "C/c1", "C/c2", "D/d1", "plain", "empty", "Last" }));
  QCOMPARE(model.categoryCount(), 2);
  QCOMPARE(model.itemFromCategory("D")->text(), QString("D"));
  // A name without a category row falls back to the scene item and not to null, so the result can
  // serve as a parent at once.
  QCOMPARE(model.itemFromCategory("E"), model.kivoSceneItem());
  QCOMPARE(model.itemFromCategory(""), model.kivoSceneItem());
}

//----------------------------------------------------------------------------
void qKivoSceneCategoryModelTest::categoryRowIsNotANode()
{
  vtkNew<vtkKivoScene> scene;
  qKivoTestingCategoryModel model;
  // An ID column at index 2 gives node rows a third cell, which makes the missing third cell of
  // the category row below meaningful.
  model.setIDColumn(2);
  model.setKivoScene(scene);
  vtkKivoNode* node = addNode(scene, "c1", "C");
  QStandardItem* category = model.itemFromCategory("C");
  QCOMPARE(category->flags(), Qt::ItemIsEnabled);
  // The role that identifies a node holds a fixed word here, so looking up a node from this item
  // finds none.
  QCOMPARE(category->data(qKivoSceneModel::NodeIDRole).toString(), QString("category"));
  QVERIFY(!model.kivoNodeFromItem(category));
  QVERIFY(!model.isANode(category));
  QVERIFY(model.isANode(model.itemFromNode(node)));
  // A category row has two cells whatever the column count.
  QCOMPARE(model.kivoSceneItem()->child(category->row(), 1)->flags(), Qt::NoItemFlags);
  QVERIFY(!model.kivoSceneItem()->child(category->row(), 2));
}

//----------------------------------------------------------------------------
void qKivoSceneCategoryModelTest::categoryChangeMovesTheRowToAnExistingCategory()
{
  vtkNew<vtkKivoScene> scene;
  qKivoSceneCategoryModel model;
  // Makes the model react to changes of nodes already in the scene; the test depends on this, as
  // it sets the attributes after the insertion.
  model.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
  model.setKivoScene(scene);
  addNode(scene, "c1", "C");
  addNode(scene, "d1", "D");
  vtkKivoNode* moving = addNode(scene, "moving");

  moving->SetAttribute("Category", "D");
  QCOMPARE(layout(model), QStringList({ "C/c1", "D/d1", "D/moving" }));
  // No row for E: the node goes under the scene item, no row is created.
  moving->SetAttribute("Category", "E");
  QCOMPARE(layout(model), QStringList({ "C/c1", "D/d1", "moving" }));
  QCOMPARE(model.categoryCount(), 2);
}

//----------------------------------------------------------------------------
void qKivoSceneCategoryModelTest::writingBackStoresTheCategory()
{
  vtkNew<vtkKivoScene> scene;
  qKivoSceneCategoryModel model;
  model.setKivoScene(scene);
  vtkKivoNode* inC = addNode(scene, "c1", "C");
  vtkKivoNode* plain = addNode(scene, "plain");
  vtkKivoNode* stale = addNode(scene, "stale");

  // Rows placed by hand, as a drop would place them.
  stale->SetAttribute("Category", "Old");
  // Editing the text stores the name and also the category that the row stands under, which is
  // still C.
  model.itemFromNode(inC)->setText("c1 renamed");
  QCOMPARE(QString(inC->GetName()), QString("c1 renamed"));
  QCOMPARE(QString(inC->GetAttribute("Category")), QString("C"));

  model.itemFromNode(plain)->setText("plain renamed");
  QVERIFY2(!plain->GetAttribute("Category"), "a node without the attribute stays without");

  // There is no category row called Old, so this row stands directly under the scene item. The
  // attribute exists, so the write replaces Old with the empty category of that place.
  model.itemFromNode(stale)->setText("stale renamed");
  QCOMPARE(QString(stale->GetAttribute("Category")), QString(""));
}

//----------------------------------------------------------------------------
void qKivoSceneCategoryModelTest::rebuildGroupsExistingNodes()
{
  vtkNew<vtkKivoScene> scene;
  addNode(scene, "plain");
  addNode(scene, "c1", "C");
  qKivoSceneCategoryModel model;
  // Both nodes are in the scene before the model gets it, so these rows come from the first build
  // and not from single insertions.
  model.setKivoScene(scene);
  QCOMPARE(layout(model), QStringList({ "C/c1", "plain" }));
  scene->StartState(vtkKivoScene::ImportState);
  addNode(scene, "b1", "B");
  scene->EndState(vtkKivoScene::ImportState);
  // The rows are compared only after the import state has ended. The new category B goes after C
  // and before the node without a category.
  QCOMPARE(layout(model), QStringList({ "C/c1", "B/b1", "plain" }));
}

//----------------------------------------------------------------------------
void qKivoSceneCategoryModelTest::colorTablesShowPreviews()
{
  vtkNew<vtkKivoScene> scene;
  addTable(scene, "redblue", { Qt::red, Qt::blue })->SetAttribute("Category", "Discrete");
  addTable(scene, "UserDefined", { Qt::green });
  addTable(scene, "empty", {});
  addNode(scene, "camera");
  qKivoSceneColorTableModel model;
  // Adds a second cell to each node row, needed for the check that the icon is on the first cell
  // only.
  model.setIDColumn(1);
  model.setKivoScene(scene);
  QCOMPARE(layout(model), QStringList({ "Discrete/redblue", "UserDefined", "empty", "camera" }));

  vtkKivoNode* redblue = scene->GetFirstNodeByName("redblue");
  const QImage preview = decoration(model.itemFromNode(redblue));
  QCOMPARE(preview.size(), QSize(50, 31));
  // With two entries the strip runs from red at the left edge, x = 0, to blue at the right edge, x
  // = 49. Row 15 is the middle of the 31 rows.
  QCOMPARE(preview.pixelColor(0, 15).rgb(), QColor(Qt::red).rgb());
  QCOMPARE(preview.pixelColor(49, 15).rgb(), QColor(Qt::blue).rgb());
  QVERIFY(model.itemFromNode(redblue, 1)->data(Qt::DecorationRole).isNull());
  QVERIFY(
    model.itemFromNode(scene->GetFirstNodeByName("camera"))->data(Qt::DecorationRole).isNull());

  // No computed preview: the cache entry's blank strip.
  for (const char* name : { "UserDefined", "empty" })
  {
    // UserDefined does hold a green entry, so having colors is not enough to get a preview. The
    // full size together with a transparent middle pixel tells a blank strip from a missing icon.
    const QImage blank = decoration(model.itemFromNode(scene->GetFirstNodeByName(name)));
    QCOMPARE(blank.size(), QSize(50, 31));
    QCOMPARE(blank.pixelColor(25, 15).alpha(), 0);
  }
}

//----------------------------------------------------------------------------
void qKivoSceneCategoryModelTest::previewIsRemadeOnlyForANewerColorMap()
{
  vtkNew<vtkKivoScene> scene;
  // Both entries are red, so a later change of entry 1 alone shows at the right edge while the
  // left edge stays as it was.
  vtkKivoColorTableNode* table = addTable(scene, "table", { Qt::red, Qt::red });
  qKivoSceneColorTableModel model;
  model.setListenNodeModifiedEvent(qKivoSceneModel::AllNodes);
  model.setKivoScene(scene);
  QVERIFY(!model.updateGradientFromNode(table)); // made when the row was inserted

  table->SetName("renamed");
  // A new name modifies the node but not its colors, so the update reports that nothing was
  // remade.
  QVERIFY(!model.updateGradientFromNode(table));
  QCOMPARE(decoration(model.itemFromNode(table)).pixelColor(49, 15).rgb(), QColor(Qt::red).rgb());

  table->SetColor(1, 0.0, 1.0, 0.0, 1.0);
  // No update is called by hand here: the model has to notice the newer color map through the node
  // event it listens to.
  QCOMPARE(decoration(model.itemFromNode(table)).pixelColor(49, 15).rgb(), QColor(Qt::green).rgb());
  QCOMPARE(decoration(model.itemFromNode(table)).pixelColor(0, 15).rgb(), QColor(Qt::red).rgb());
}

// The test class is declared in a source file, so the generated moc code has to be included after
// it.
QTEST_MAIN(qKivoSceneCategoryModelTest)
#include "qKivoSceneCategoryModelTest.moc"
