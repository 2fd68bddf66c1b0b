/*
 * Checks which scene nodes a filter proxy offers, by reading its rows back as a list of names and
 * comparing that list, order included, with the expected one. Qt Test runs init() before and
 * cleanup() after each test function and each data row, so no filter setting or renamed node leaks
 * from one case into the next. A case sets filters on the shared proxy, or changes nodes behind
 * it, and then walks the rows with shownNames(). The hierarchy tests build their own scene and
 * models instead, because the shared scene has no parent links.
 */
#include "qKivoSortFilterProxyModel.h"
#include "qKivoSceneHierarchyModel.h"
#include "qKivoSceneModel.h"
#include "qKivoSortFilterHierarchyProxyModel.h"
#include "qKivoWidgetsTesting.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <vtkKivoCameraNode.h>
#include <vtkKivoColorTableNode.h>
#include <vtkKivoFreeSurferProceduralColorNode.h>
#include <vtkKivoHierarchyNode.h>
#include <vtkKivoProceduralColorNode.h>
#include <vtkKivoScene.h>
#include <vtkNew.h>

using namespace qKivoWidgetsTesting;

namespace
{
/// The names of the rows the proxy shows under \a parent, depth first.
QStringList shownNames(qKivoSortFilterProxyModel& proxy, const QModelIndex& parent = QModelIndex())
{
  QStringList names;
  // An invalid parent stands for the scene row, so the walk starts below it and the scene itself
  // is never listed. The recursion ends because an index with row < rowCount() is valid; an
  // invalid one would start again at the scene.
  const QModelIndex start = parent.isValid() ? parent : proxy.kivoSceneIndex();
  for (int row = 0; row < proxy.rowCount(start); ++row)
  {
    const QModelIndex index = proxy.index(row, 0, start);
    names << index.data().toString();
    names << shownNames(proxy, index);
  }
  return names;
}

// Keeps the order of the names. Each name must belong to a node of the scene, since the lookup
// result is dereferenced at once; with duplicate names the first node counts.
QStringList idsOf(vtkKivoScene* scene, const QStringList& names)
{
  QStringList ids;
  for (const QString& name : names)
  {
    ids << scene->GetFirstNodeByName(name.toUtf8().constData())->GetID();
  }
  return ids;
}
} // namespace

class qKivoSortFilterProxyModelTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void init();
  void cleanup();

  void filterAnswers_data();
  void filterAnswers();
  void attributeFilterFollowsAttributeChanges();
  void watchedChangeKeepingTheAnswerFiltersNothingAgain();
  void attributeFilterWithoutValueAsksForTheAttribute();
  void showAllAndHideAllSwitchTheFilterType();
  void textFilterIgnoresCase();
  void extraItemsAreAlwaysOffered();
  void shownNodesAreObservedByTheSceneModel();
  void unaffiliatedNodesAreHidden();
  void hierarchyProxyWatchesHierarchyNodesOfOtherNodes();
  void withoutSceneModelNothingIsOffered();

private:
  // Created by init() and released by cleanup(), so these pointers are valid only while a test
  // function runs.
  vtkKivoScene* Scene = nullptr;
  qKivoSceneModel* Model = nullptr;
  qKivoSortFilterProxyModel* Proxy = nullptr;
};

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModelTest::init()
{
  // The order of the calls below matters: rows follow it, and the expected lists in the tests
  // repeat it.
  this->Scene = vtkKivoScene::New();
  addNode(this->Scene, vtkKivoColorTableNode::New(), "table");
  addNode(this->Scene, vtkKivoProceduralColorNode::New(), "procedural");
  addNode(this->Scene, vtkKivoFreeSurferProceduralColorNode::New(), "freesurfer");
  // A second color table, so that a type filter accepting "table" also shows whether the editor
  // flag alone keeps this node out.
  addNode(this->Scene, vtkKivoColorTableNode::New(), "hidden")->SetHideFromEditors(1);
  addNode(this->Scene, vtkKivoCameraNode::New(), "camera");
  this->Model = new qKivoSceneModel;
  this->Model->setKivoScene(this->Scene);
  this->Proxy = new qKivoSortFilterProxyModel;
  this->Proxy->setSourceModel(this->Model);
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModelTest::cleanup()
{
  // Released in reverse order of creation: the proxy refers to the model, and the model to the
  // scene.
  delete this->Proxy;
  delete this->Model;
  this->Scene->Delete();
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModelTest::filterAnswers_data()
{
  // Qt Test calls this function before init(), when the scene for the row does not exist yet. The
  // table therefore holds node names, which filterAnswers() turns into IDs.
  QTest::addColumn<QStringList>("nodeTypes");
  QTest::addColumn<bool>("showChildNodeTypes");
  QTest::addColumn<QStringList>("hideChildNodeTypes");
  QTest::addColumn<QStringList>("hiddenNames");
  QTest::addColumn<QStringList>("visibleNames");
  QTest::addColumn<bool>("showHidden");
  QTest::addColumn<QStringList>("showHiddenForTypes");
  QTest::addColumn<int>("filterType");
  QTest::addColumn<QStringList>("expected");

  const QStringList none;
  // The filter type travels as an int, which Qt Test can store without registering the enum;
  // filterAnswers() casts it back.
  const int useFilters = qKivoSortFilterProxyModel::UseFilters;
  const QStringList allButHidden{ "table", "procedural", "freesurfer", "camera" };
  const QStringList all{ "table", "procedural", "freesurfer", "hidden", "camera" };
  const QStringList procedural{ "vtkKivoProceduralColorNode" };

  // The values of a row must follow the order and the exact types of the columns above, as Qt Test
  // checks them only at run time.
  QTest::newRow("no node types offer every class except hidden nodes")
    << none << true << none << none << none << false << none << useFilters << allButHidden;
  QTest::newRow("without child types only the exact class is offered")
    << procedural << false << none << none << none << false << none << useFilters
    << QStringList{ "procedural" };
  QTest::newRow("child types are offered by default")
    << procedural << true << none << none << none << false << none << useFilters
    << QStringList{ "procedural", "freesurfer" };
  QTest::newRow("a hidden child type is refused again")
    << procedural << true << QStringList{ "vtkKivoFreeSurferProceduralColorNode" } << none << none
    << false << none << useFilters << QStringList{ "procedural" };
  // The listed type is also in the refused child types. If that list still applied, the result
  // would be empty instead of "freesurfer".
  QTest::newRow("hidden child types are ignored without child types")
    << QStringList{ "vtkKivoFreeSurferProceduralColorNode" } << false
    << QStringList{ "vtkKivoFreeSurferProceduralColorNode" } << none << none << false << none
    << useFilters << QStringList{ "freesurfer" };
  // No node is added as a vtkKivoColorNode itself, so all three names come from subclasses.
  // "hidden" is one too, but its editor flag still refuses it.
  QTest::newRow("a base type offers its subclasses")
    << QStringList{ "vtkKivoColorNode" } << true << none << none << none << false << none
    << useFilters << QStringList{ "table", "procedural", "freesurfer" };
  // Hiding wins over showing: "procedural" is in both lists and drops out, while the other nodes
  // are unaffected.
  QTest::newRow("an ID both hidden and visible is refused")
    << none << true << none << QStringList{ "procedural" } << QStringList{ "procedural" } << false
    << none << useFilters << QStringList{ "table", "freesurfer", "camera" };
  QTest::newRow("a visible ID is offered although hidden from editors")
    << none << true << none << none << QStringList{ "hidden" } << false << none << useFilters
    << all;
  // The visible ID adds "table" to what the type list accepts and does not replace it. The result
  // stays in row order, so "table" precedes "camera".
  QTest::newRow("a visible ID is offered whatever its type")
    << QStringList{ "vtkKivoCameraNode" } << true << none << none << QStringList{ "table" } << false
    << none << useFilters << QStringList{ "table", "camera" };
  QTest::newRow("show hidden offers hidden nodes")
    << none << true << none << none << none << true << none << useFilters << all;
  // The show-hidden types match subclasses as well: "hidden" is a vtkKivoColorTableNode, accepted
  // through its base type.
  QTest::newRow("hidden nodes of a show-hidden type are offered")
    << none << true << none << none << none << false << QStringList{ "vtkKivoColorNode" }
    << useFilters << all;
  QTest::newRow("hidden nodes of other show-hidden types are refused")
    << none << true << none << none << none << false << QStringList{ "vtkKivoCameraNode" }
    << useFilters << allButHidden;
  // The type list alone would leave only "camera", and both the hidden ID and the editor flag
  // would refuse nodes; this filter type skips all three.
  QTest::newRow("show all offers even hidden IDs")
    << QStringList{ "vtkKivoCameraNode" } << true << none << QStringList{ "table" } << none << false
    << none << int(qKivoSortFilterProxyModel::ShowAll) << all;
  QTest::newRow("hide all refuses even visible IDs")
    << none << true << none << none << QStringList{ "table" } << true << none
    << int(qKivoSortFilterProxyModel::HideAll) << QStringList{};
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModelTest::filterAnswers()
{
  QFETCH(QStringList, nodeTypes);
  QFETCH(bool, showChildNodeTypes);
  QFETCH(QStringList, hideChildNodeTypes);
  QFETCH(QStringList, hiddenNames);
  QFETCH(QStringList, visibleNames);
  QFETCH(bool, showHidden);
  QFETCH(QStringList, showHiddenForTypes);
  QFETCH(int, filterType);
  QFETCH(QStringList, expected);

  qKivoSortFilterProxyModel& proxy = *this->Proxy;
  proxy.setNodeTypes(nodeTypes);
  proxy.setShowChildNodeTypes(showChildNodeTypes);
  proxy.setHideChildNodeTypes(hideChildNodeTypes);
  proxy.setHiddenNodeIDs(idsOf(this->Scene, hiddenNames));
  proxy.setVisibleNodeIDs(idsOf(this->Scene, visibleNames));
  proxy.setShowHidden(showHidden);
  proxy.setShowHiddenForTypes(showHiddenForTypes);
  proxy.setFilterType(static_cast<qKivoSortFilterProxyModel::FilterType>(filterType));
  // Only the state after the last setter is compared, so a case does not depend on what the proxy
  // shows in between.
  QCOMPARE(shownNames(proxy), expected);
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModelTest::attributeFilterFollowsAttributeChanges()
{
  // Added after the model got its scene, so this also relies on the model following new nodes. Its
  // row comes after "table".
  vtkKivoNode* labels = addNode(this->Scene, vtkKivoColorTableNode::New(), "labels");
  labels->SetAttribute("LabelMap", "1");
  vtkKivoNode* table = this->Scene->GetFirstNodeByName("table");
  qKivoSortFilterProxyModel& proxy = *this->Proxy;

  proxy.addAttribute("vtkKivoColorTableNode", "LabelMap", 1); // ignored: type not listed
  QVERIFY(!proxy.attributeFilter("vtkKivoColorTableNode", "LabelMap").isValid());

  // The type has to be listed before its attribute filter is added, or the filter is dropped as
  // above.
  proxy.setNodeTypes({ "vtkKivoColorTableNode" });
  proxy.addAttribute("vtkKivoColorTableNode", "LabelMap", 1);
  QCOMPARE(proxy.attributeFilter("vtkKivoColorTableNode", "LabelMap"), QVariant(1));
  // Attributes are strings, yet the int 1 matches "1". "table" has no LabelMap at this point and
  // is refused.
  QCOMPARE(shownNames(proxy), QStringList{ "labels" });

  // A watched node is shown as soon as its attribute matches.
  table->SetAttribute("LabelMap", "1");
  QCOMPARE(shownNames(proxy), QStringList({ "table", "labels" }));
  table->SetAttribute("LabelMap", "0");
  QCOMPARE(shownNames(proxy), QStringList{ "labels" });

  // One filter per type: another attribute name replaces the first.
  table->SetAttribute("Shape", "round");
  proxy.addAttribute("vtkKivoColorTableNode", "Shape", "round");
  QVERIFY(!proxy.attributeFilter("vtkKivoColorTableNode", "LabelMap").isValid());
  // The answer flips: "table" has Shape "round", while "labels" has LabelMap "1" but no Shape. Had
  // both filters been kept, "table" would fail on its LabelMap of "0".
  QCOMPARE(shownNames(proxy), QStringList{ "table" });

  proxy.removeAttribute("vtkKivoColorTableNode", "LabelMap"); // not the stored name: ignored
  QCOMPARE(shownNames(proxy), QStringList{ "table" });
  proxy.removeAttribute("vtkKivoColorTableNode", "Shape");
  QCOMPARE(shownNames(proxy), QStringList({ "table", "labels" }));
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModelTest::watchedChangeKeepingTheAnswerFiltersNothingAgain()
{
  // Watched nodes are modified far more often than their answer changes: such a change must
  // not filter every row again.
  vtkKivoNode* table = this->Scene->GetFirstNodeByName("table");
  table->SetAttribute("LabelMap", "1");
  qKivoSortFilterProxyModel& proxy = *this->Proxy;
  proxy.setNodeTypes({ "vtkKivoColorTableNode" });
  proxy.addAttribute("vtkKivoColorTableNode", "LabelMap", 1);
  QCOMPARE(shownNames(proxy), QStringList{ "table" });
  // Created after the first read, so it counts only what the changes below cause.
  // QSortFilterProxyModel emits layoutChanged() when it is invalidated.
  QSignalSpy refiltered(&proxy, SIGNAL(layoutChanged()));
  table->SetAttribute("Other", "value");
  // Covers the refused side: this node goes from no LabelMap to "0" and is refused both times,
  // just as "table" above is accepted both times.
  this->Scene->GetFirstNodeByName("hidden")->SetAttribute("LabelMap", "0");
  QCOMPARE(refiltered.count(), 0);
  QCOMPARE(shownNames(proxy), QStringList{ "table" });
  // The value no longer equals 1, so the answer does change. This proves that the node was still
  // watched and the quiet changes were not simply missed.
  table->SetAttribute("LabelMap", "2");
  QCOMPARE(shownNames(proxy), QStringList{});
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModelTest::attributeFilterWithoutValueAsksForTheAttribute()
{
  vtkKivoNode* table = this->Scene->GetFirstNodeByName("table");
  vtkKivoNode* procedural = this->Scene->GetFirstNodeByName("procedural");
  table->SetAttribute("Category", "Discrete");
  // An empty value still counts as having the attribute. "freesurfer" never gets a Category and is
  // left out.
  procedural->SetAttribute("Category", "");
  qKivoSortFilterProxyModel& proxy = *this->Proxy;
  proxy.setNodeTypes({ "vtkKivoColorNode" });
  proxy.addAttribute("vtkKivoColorNode", "Category");
  QCOMPARE(shownNames(proxy), QStringList({ "table", "procedural" }));
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModelTest::showAllAndHideAllSwitchTheFilterType()
{
  qKivoSortFilterProxyModel& proxy = *this->Proxy;
  QCOMPARE(proxy.filterType(), qKivoSortFilterProxyModel::UseFilters);
  proxy.setHideAll(true);
  QVERIFY(proxy.hideAll());
  // Show all and hide all are two views of one filter type, so switching one off must not cancel
  // the other.
  proxy.setShowAll(false); // it was not showing all: nothing changes
  QCOMPARE(proxy.filterType(), qKivoSortFilterProxyModel::HideAll);
  proxy.setShowAll(true);
  QCOMPARE(proxy.filterType(), qKivoSortFilterProxyModel::ShowAll);
  QVERIFY(!proxy.hideAll());
  // Leaving show all goes back to UseFilters, not to the HideAll that was set before it.
  proxy.setShowAll(false);
  QCOMPARE(proxy.filterType(), qKivoSortFilterProxyModel::UseFilters);
  // QObject::setProperty() returns true only for a declared property, so this also checks that
  // hideAll is reachable by name.
  QVERIFY(proxy.setProperty("hideAll", true));
  QCOMPARE(proxy.property("filterType").toInt(), int(qKivoSortFilterProxyModel::HideAll));
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModelTest::textFilterIgnoresCase()
{
  qKivoSortFilterProxyModel& proxy = *this->Proxy;
  // The text is matched against node names, not class names: "freesurfer" is refused although its
  // class name contains "Procedural".
  proxy.setFilterFixedString("PRO");
  QCOMPARE(shownNames(proxy), QStringList{ "procedural" });
  // Listed types are also filtered by text.
  proxy.setNodeTypes({ "vtkKivoColorNode" });
  proxy.setFilterFixedString("Free");
  QCOMPARE(shownNames(proxy), QStringList{ "freesurfer" });
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModelTest::extraItemsAreAlwaysOffered()
{
  this->Model->setPreItems({ "None" }, this->Model->kivoSceneItem());
  this->Model->setPostItems({ "separator" }, this->Model->kivoSceneItem());
  qKivoSortFilterProxyModel& proxy = *this->Proxy;
  // Both filters would refuse the extra items: they are not camera nodes, and their texts do not
  // contain "camera".
  proxy.setNodeTypes({ "vtkKivoCameraNode" });
  proxy.setFilterFixedString("camera");
  // The separator row has no text and appears as the empty string at the end.
  QCOMPARE(shownNames(proxy), QStringList({ "None", "camera", "" }));
  // Row 0 is "None", a row without a node, so the lookup gives null.
  QVERIFY(!proxy.kivoNodeFromIndex(proxy.index(0, 0, proxy.kivoSceneIndex())));
  vtkKivoNode* camera = this->Scene->GetFirstNodeByName("camera");
  QCOMPARE(proxy.kivoNodeFromIndex(proxy.indexFromKivoNode(camera)), camera);
  QVERIFY(!proxy.indexFromKivoNode(this->Scene->GetFirstNodeByName("table")).isValid());
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModelTest::shownNodesAreObservedByTheSceneModel()
{
  qKivoSortFilterProxyModel& proxy = *this->Proxy;
  proxy.setNodeTypes({ "vtkKivoCameraNode" });
  // Reading the rows here makes the proxy decide on them before the nodes are renamed.
  QCOMPARE(shownNames(proxy), QStringList{ "camera" });
  vtkKivoNode* camera = this->Scene->GetFirstNodeByName("camera");
  vtkKivoNode* table = this->Scene->GetFirstNodeByName("table");
  camera->SetName("camera 2");
  table->SetName("table 2");
  QCOMPARE(shownNames(proxy), QStringList{ "camera 2" });
  // Refused nodes are not observed: their rows keep the old name.
  QCOMPARE(this->Model->itemFromNode(table)->text(), QString("table"));
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModelTest::unaffiliatedNodesAreHidden()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoHierarchyNode* top =
    vtkKivoHierarchyNode::SafeDownCast(addNode(scene, vtkKivoHierarchyNode::New(), "top"));
  vtkKivoHierarchyNode* child =
    vtkKivoHierarchyNode::SafeDownCast(addNode(scene, vtkKivoHierarchyNode::New(), "child"));
  vtkKivoHierarchyNode* grandChild =
    vtkKivoHierarchyNode::SafeDownCast(addNode(scene, vtkKivoHierarchyNode::New(), "grandchild"));
  addNode(scene, vtkKivoHierarchyNode::New(), "other");
  // Builds the chain top, child, grandchild and leaves "other" outside it. The links are set
  // before the model takes the scene.
  child->SetParentNodeID(top->GetID());
  grandChild->SetParentNodeID(child->GetID());
  qKivoSceneHierarchyModel model;
  model.setKivoScene(scene);
  qKivoSortFilterProxyModel proxy;
  proxy.setSourceModel(&model);
  QCOMPARE(shownNames(proxy), QStringList({ "top", "child", "grandchild", "other" }));

  // Ancestors and descendants of the node are affiliated with it.
  proxy.setHideNodesUnaffiliatedWithNodeID(child->GetID());
  QCOMPARE(shownNames(proxy), QStringList({ "top", "child", "grandchild" }));
  // An ID that matches no node hides everything; it does not switch the filter off.
  proxy.setHideNodesUnaffiliatedWithNodeID("vtkKivoHierarchyNodeMissing");
  QCOMPARE(shownNames(proxy), QStringList{});
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModelTest::hierarchyProxyWatchesHierarchyNodesOfOtherNodes()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoNode* camera = addNode(scene, vtkKivoCameraNode::New(), "camera");
  vtkKivoHierarchyNode* hierarchy =
    vtkKivoHierarchyNode::SafeDownCast(addNode(scene, vtkKivoHierarchyNode::New(), "h"));
  // Ties the hierarchy node to a node of the listed type. The node itself is still not a
  // vtkKivoCameraNode, so it gets no row in the proxy.
  hierarchy->SetAssociatedNodeID(camera->GetID());
  qKivoSceneHierarchyModel model;
  model.setKivoScene(scene);
  qKivoSortFilterHierarchyProxyModel hierarchyProxy;
  hierarchyProxy.setSourceModel(&model);
  hierarchyProxy.setNodeTypes({ "vtkKivoCameraNode" });
  QCOMPARE(shownNames(hierarchyProxy), QStringList{ "camera" });

  // Refused, but watched: its row follows it.
  hierarchy->SetName("h2");
  QCOMPARE(model.itemFromNode(hierarchy)->text(), QString("h2"));

  // The plain proxy refuses it without watching it.
  qKivoSceneHierarchyModel otherModel;
  otherModel.setKivoScene(scene);
  qKivoSortFilterProxyModel proxy;
  proxy.setSourceModel(&otherModel);
  proxy.setNodeTypes({ "vtkKivoCameraNode" });
  QCOMPARE(shownNames(proxy), QStringList{ "camera" });
  hierarchy->SetName("h3");
  // The row keeps "h2", the name the node had when this model took the scene, and misses the
  // change to "h3".
  QCOMPARE(otherModel.itemFromNode(hierarchy)->text(), QString("h2"));
}

//----------------------------------------------------------------------------
void qKivoSortFilterProxyModelTest::withoutSceneModelNothingIsOffered()
{
  qKivoSortFilterProxyModel proxy;
  QVERIFY(!proxy.sceneModel());
  QVERIFY(!proxy.kivoScene());
  QVERIFY(!proxy.kivoSceneIndex().isValid());
  QVERIFY(!proxy.kivoNodeFromIndex(QModelIndex()));
  // A real node of the shared scene is passed, so the invalid index comes from the absent model
  // and not from a null node.
  QVERIFY(!proxy.indexFromKivoNode(this->Scene->GetNthNode(0)).isValid());
  QVERIFY(!proxy.sourceItem(QModelIndex()));
  QStandardItemModel plain;
  plain.appendRow(new QStandardItem("row"));
  // A source that is not a scene model counts as none: its single row is not offered.
  proxy.setSourceModel(&plain);
  QCOMPARE(proxy.rowCount(), 0);
}

// The class with Q_OBJECT is defined in a .cxx, so the generated moc code has to be included here,
// after the class definition.
QTEST_MAIN(qKivoSortFilterProxyModelTest)
#include "qKivoSortFilterProxyModelTest.moc"
