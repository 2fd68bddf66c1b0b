// The filter proxy over the hierarchy model of the application's scene: the verdicts of the
// filters on one small hierarchy, the upkeep of the attribute filter lists, and the flags and
// counts the proxy gives.

#include "qKivoSortFilterSubjectHierarchyProxyModel.h"
#include "qKivoSubjectHierarchyModel.h"

#include "qOrvexSubjectHierarchyTesting.h"

#include "halvaneWarningCollector.h"

#include "vtkKivoTableNode.h"

#include <QTest>

namespace
{
using Verdict = qKivoSortFilterSubjectHierarchyProxyModel::FilterVerdict;
using Proxy = qKivoSortFilterSubjectHierarchyProxyModel;
} // namespace
// QTest::addColumn<Verdict>() and QFETCH pass the verdict through a metatype, so the enum is
// registered here. The macro specialises a Qt template and has to stand in the global namespace,
// after the unnamed one is closed.
Q_DECLARE_METATYPE(Verdict)

class qKivoSortFilterSubjectHierarchyProxyModelTest : public QObject
{
  Q_OBJECT

  vtkKivoScene* Scene = nullptr;
  // Raw pointer into the application's scene, fetched again by init() for each run.
  vtkKivoSubjectHierarchyNode* Hierarchy = nullptr;
  // Declared before Filter, which reads from it, so that default destruction also takes the proxy
  // down first.
  QScopedPointer<qKivoSubjectHierarchyModel> Model;
  QScopedPointer<Proxy> Filter;
  // Item IDs by the names used in the test tables. Each item that init() makes below the scene
  // item is entered once, because noFiltersShowAllButHiddenAndExcluded() derives its expected
  // count from the size of this hash.
  QHash<QString, vtkIdType> Items;

  // The parent has to be in Items already, or be "" for the scene item. The node is handed back so
  // that init() can chain an attribute or flag onto the call.
  vtkKivoNode* addNode(vtkKivoNode* node, const char* name, const char* parent)
  {
    node->SetName(name);
    this->Scene->AddNode(node);
    this->Items[name] = this->Hierarchy->CreateItem(this->item(parent), node);
    return node;
  }
  // An empty name stands for the scene item. An unknown name yields 0, since value() returns a
  // default without inserting an entry, which would change the size of Items.
  vtkIdType item(const QString& name) const
  {
    return name.isEmpty() ? this->Hierarchy->GetSceneItemID() : this->Items.value(name);
  }

  /// Sets up the filters a row of the table names; the steps are separated by ";".
  void applyFilters(const QString& filters)
  {
    // Steps take effect in the order written. An empty string has no parts left after skipping, so
    // the rows with "" run with the filters the proxy starts with.
    for (const QString& step : filters.split(';', Qt::SkipEmptyParts))
    {
      // Trimming matters for the space after a ";". In "name lobe; noEmptyHierarchyItems" the
      // second part starts with a space, and without trimming its first word would be empty and
      // match no kind.
      const QStringList words = step.trimmed().split(' ');
      const QString kind = words.value(0);
      // value() gives an empty string past the end of the list, so steps with fewer words, such as
      // "noEmptyHierarchyItems", need no length checks.
      const QString argument = words.value(1);
      // "-" holds the place of an absent value, so that a class can still follow as the fourth
      // word: "includeNode Kind - vtkKivoModelNode" gives an empty value and the class
      // vtkKivoModelNode.
      const QString value = words.value(2) == "-" ? QString() : words.value(2);
      if (kind == "name")
      {
        this->Filter->setNameFilter(argument);
      }
      else if (kind == "noEmptyHierarchyItems")
      {
        this->Filter->setShowEmptyHierarchyItems(false);
      }
      else if (kind == "types")
      {
        this->Filter->setNodeTypes(argument.split(','));
      }
      else if (kind == "hideChildTypes")
      {
        this->Filter->setHideChildNodeTypes(argument.split(','));
      }
      else if (kind == "level")
      {
        this->Filter->setLevelFilter(argument.split(','));
      }
      else if (kind == "includeItem" || kind == "excludeItem")
      {
        // Both kinds share one call; the comparison yields the include flag, true for
        // "includeItem" and false for "excludeItem".
        this->Filter->addItemAttributeFilter(argument, value, kind == "includeItem");
      }
      else if (kind == "includeNode" || kind == "excludeNode")
      {
        // The fourth word limits the filter to a node class and is empty when the row names none.
        this->Filter->addNodeAttributeFilter(argument, value, kind == "includeNode",
                                             words.value(3));
      }
      else if (kind == "affiliatedWith")
      {
        this->Filter->setHideItemsUnaffiliatedWithItemID(this->item(argument));
      }
      else
      {
        // QFAIL records the failure and returns from this helper alone; verdicts() then carries on
        // with its comparisons in a run that has already failed.
        QFAIL(qPrintable("Unknown filter " + kind));
      }
    }
  }

private Q_SLOTS:
  // Qt Test calls init() and cleanup() around every test function and around every row of a data
  // table, so each row starts with a new hierarchy and a proxy without leftover filters.
  void init();
  void cleanup();

  void verdicts_data();
  void verdicts();
  void ancestorsAreShownButNotSelectable();
  void noFiltersShowAllButHiddenAndExcluded();
  void attributeFilterListUpkeep();
  void valueFilterNeedsOneNameFilter();
  void namesFiltersReplaceTheirKind();
};

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModelTest::init()
{
  // The scene belongs to the application and outlives each test, which is why cleanup() has to
  // empty it.
  this->Scene = qOrvexCoreApplication::application()->kivoScene();
  this->Hierarchy = qOrvexTestingRestartHandler(this->Scene);
  // A failure here keeps the test function from running, so the tests can use Hierarchy without
  // checking it.
  QVERIFY(this->Hierarchy);
  // The IDs of the previous run refer to items that are gone, and stale names would also distort
  // the size used as the expected count.
  this->Items.clear();

  // Scene
  //   Patients (folder, item attribute Role=Group)
  //     Lung (table, node attribute Kind=Organ, item attribute Tag=A)
  //       Lobe (table)
  //     liver (model)
  //   Hidden (table hidden from editors)
  //   Excluded (table excluded from potential nodes)
  //   Branch (table, virtual branch)
  //     Inner (folder)
  //   Lonely (folder)
  this->Items["Patients"] = this->Hierarchy->CreateFolderItem(this->item(""), "Patients");
  this->Hierarchy->SetItemAttribute(this->item("Patients"), "Role", "Group");
  vtkNew<vtkKivoTableNode> lung;
  // Kind is set on the data node, whereas Tag below is set on the hierarchy item. Keeping the two
  // apart lets the rows tell node attribute filters from item attribute filters.
  this->addNode(lung, "Lung", "Patients")->SetAttribute("Kind", "Organ");
  this->Hierarchy->SetItemAttribute(this->item("Lung"), "Tag", "A");
  vtkNew<vtkKivoTableNode> lobe;
  this->addNode(lobe, "Lobe", "Lung");
  vtkNew<vtkKivoModelNode> liver;
  this->addNode(liver, "liver", "Patients");
  vtkNew<vtkKivoTableNode> hidden;
  // The flag is on the node, not on a filter, so the item is expected to be rejected even when a
  // row sets no filter.
  this->addNode(hidden, "Hidden", "")->SetHideFromEditors(1);
  vtkNew<vtkKivoTableNode> excluded;
  this->addNode(excluded, "Excluded", "")
    ->SetAttribute("SubjectHierarchy.ExcludeFromPotentialNodesList", "1");
  vtkNew<vtkKivoTableNode> branch;
  this->addNode(branch, "Branch", "");
  // The attribute sits on Branch and not on Inner, so a verdict on Inner that changes with it must
  // come from the parent.
  this->Hierarchy->SetItemAttribute(this->item("Branch"), "VirtualBranch", "1");
  this->Items["Inner"] = this->Hierarchy->CreateFolderItem(this->item("Branch"), "Inner");
  this->Items["Lonely"] = this->Hierarchy->CreateFolderItem(this->item(""), "Lonely");

  // The model and the proxy are built once the hierarchy is complete, and anew for each run, so no
  // filter set by one row reaches the next.
  this->Model.reset(new qKivoSubjectHierarchyModel);
  this->Model->setKivoScene(this->Scene);
  this->Filter.reset(new Proxy);
  this->Filter->setSourceModel(this->Model.data());
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModelTest::cleanup()
{
  // The proxy goes before the model it reads, and both go before the scene is cleared, so neither
  // has to follow the removal of the items.
  this->Filter.reset();
  this->Model.reset();
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  this->Scene->Clear(0);
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModelTest::verdicts_data()
{
  // The values streamed into each row below have to follow the order and types of these columns.
  QTest::addColumn<QString>("filters");
  QTest::addColumn<QString>("item");
  QTest::addColumn<Verdict>("verdict");

  QTest::newRow("no filter") << ""
                             << "Lung" << Proxy::Accepted;
  // The empty item name means the scene item, which is expected to stay accepted even though a
  // name filter is set.
  QTest::newRow("no filter, scene") << "name x"
                                    << "" << Proxy::Accepted;
  QTest::newRow("hidden from editors") << ""
                                       << "Hidden" << Proxy::Rejected;
  QTest::newRow("excluded from potential nodes") << ""
                                                 << "Excluded" << Proxy::Rejected;
  QTest::newRow("name ignores case") << "name LUNG"
                                     << "Lung" << Proxy::Accepted;
  QTest::newRow("name unmatched") << "name lung"
                                  << "liver" << Proxy::Rejected;
  // A folder that does not match the name is still plainly accepted as long as empty hierarchy
  // items are shown.
  QTest::newRow("name, folder shown") << "name nothing"
                                      << "Patients" << Proxy::Accepted;
  // With empty hierarchy items hidden, Patients stays on account of Lobe two levels below it, and
  // the verdict changes from Accepted to AcceptedAsAncestor.
  QTest::newRow("name, folder as ancestor") << "name lobe; noEmptyHierarchyItems"
                                            << "Patients" << Proxy::AcceptedAsAncestor;
  QTest::newRow("name, empty folder hidden") << "name nothing; noEmptyHierarchyItems"
                                             << "Patients" << Proxy::Rejected;
  // Lung has a data node, so it gets the ancestor verdict without the empty-item setting, unlike
  // the folder in "name, folder shown".
  QTest::newRow("name, data node as ancestor") << "name lobe"
                                               << "Lung" << Proxy::AcceptedAsAncestor;
  QTest::newRow("node types") << "types vtkKivoTableNode"
                              << "liver" << Proxy::Rejected;
  QTest::newRow("node types kept") << "types vtkKivoTableNode"
                                   << "Lung" << Proxy::Accepted;
  // The hide list takes classes back out of what the wider type list lets in.
  QTest::newRow("hide-child types")
    << "types vtkKivoTransformableNode; hideChildTypes vtkKivoModelNode"
    << "liver" << Proxy::Rejected;
  // Lobe, the child of Lung, is a table as well and is hidden too, so nothing below Lung can keep
  // it as an ancestor.
  QTest::newRow("hide-child types of an ancestor")
    << "types vtkKivoNode; hideChildTypes vtkKivoTableNode"
    << "Lung" << Proxy::Rejected;
  QTest::newRow("level") << "level Folder"
                         << "Lung" << Proxy::Rejected;
  // Without a value the presence of the attribute is enough. The rows with B and A below add the
  // comparison with the stored value, which is A.
  QTest::newRow("item include") << "includeItem Tag -"
                                << "Lung" << Proxy::Accepted;
  QTest::newRow("item include, other item") << "includeItem Tag -"
                                            << "liver" << Proxy::Rejected;
  QTest::newRow("item include with value") << "includeItem Tag B"
                                           << "Lung" << Proxy::Rejected;
  QTest::newRow("item include with equal value") << "includeItem Tag A"
                                                 << "Lung" << Proxy::Accepted;
  // Patients carries Role itself. Its descendants do not, yet they fail to bring it back as an
  // ancestor.
  QTest::newRow("item exclude rejects ancestors too") << "excludeItem Role -"
                                                      << "Patients" << Proxy::Rejected;
  QTest::newRow("item exclude with other value") << "excludeItem Role Other"
                                                 << "Patients" << Proxy::Accepted;
  QTest::newRow("node include of class") << "includeNode Kind Organ vtkKivoTableNode"
                                         << "Lung" << Proxy::Accepted;
  // Lung has the attribute, but its node is a table, so an include filter for models is not met.
  QTest::newRow("node include of other class") << "includeNode Kind - vtkKivoModelNode"
                                               << "Lung" << Proxy::Rejected;
  QTest::newRow("node include, node without attribute") << "includeNode Kind -"
                                                        << "liver" << Proxy::Rejected;
  // Patients is a folder without Kind, and the expected verdict is Accepted rather than
  // AcceptedAsAncestor, as for other folders while empty hierarchy items are shown.
  QTest::newRow("node include, folder as ancestor") << "includeNode Kind -"
                                                    << "Patients" << Proxy::Accepted;
  QTest::newRow("node exclude") << "excludeNode Kind -"
                                << "Lung" << Proxy::Rejected;
  QTest::newRow("node exclude of other class") << "excludeNode Kind - vtkKivoModelNode"
                                               << "Lung" << Proxy::Accepted;
  // Inner lacks the excluded attribute; it is rejected because its virtual branch parent Branch
  // is. The next row shows the same item accepted once the parent is.
  QTest::newRow("virtual branch parent rejected") << "excludeItem VirtualBranch -"
                                                  << "Inner" << Proxy::Rejected;
  QTest::newRow("virtual branch parent accepted") << ""
                                                  << "Inner" << Proxy::Accepted;
  // Affiliation runs both ways along a line of descent: Lobe counts as a grandchild of Patients,
  // and Patients as the parent of Lung. The sibling liver is on neither side of Lung.
  QTest::newRow("affiliated descendant") << "affiliatedWith Patients"
                                         << "Lobe" << Proxy::Accepted;
  QTest::newRow("affiliated ancestor") << "affiliatedWith Lung"
                                       << "Patients" << Proxy::Accepted;
  QTest::newRow("unaffiliated sibling") << "affiliatedWith Lung"
                                        << "liver" << Proxy::Rejected;
}

// Checks each row twice, by asking the filter directly and by looking for the item's row in the
// proxy, so the verdict and the visible tree cannot drift apart.
void qKivoSortFilterSubjectHierarchyProxyModelTest::verdicts()
{
  QFETCH(QString, filters);
  QFETCH(QString, item);
  QFETCH(Verdict, verdict);
  this->applyFilters(filters);
  QCOMPARE(this->Filter->filterAcceptsItem(this->item(item), true), verdict);
  // The row is shown exactly when the verdict is not a rejection
  QCOMPARE(this->Filter->indexFromSubjectHierarchyItem(this->item(item)).isValid(),
           verdict != Proxy::Rejected);
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModelTest::ancestorsAreShownButNotSelectable()
{
  // Lobe alone matches, so Lung is in the proxy just to give it a place in the tree.
  this->Filter->setNameFilter("lobe");
  const QModelIndex lung = this->Filter->indexFromSubjectHierarchyItem(this->item("Lung"));
  const QModelIndex lobe = this->Filter->indexFromSubjectHierarchyItem(this->item("Lobe"));
  QVERIFY(lung.isValid());
  QVERIFY(!(this->Filter->flags(lung) & Qt::ItemIsSelectable));
  QVERIFY(this->Filter->flags(lung) & Qt::ItemIsEnabled);
  QVERIFY(this->Filter->flags(lobe) & Qt::ItemIsSelectable);
  QCOMPARE(this->Filter->subjectHierarchyItemFromIndex(lobe), this->item("Lobe"));
  // The two are Lung and Lobe. The item the count starts from is not included, and liver fails the
  // name filter.
  QCOMPARE(this->Filter->acceptedItemCount(this->item("Patients")), 2);

  // "None" is enabled and selectable in every column
  this->Model->setNoneEnabled(true);
  const QModelIndex scene = this->Filter->subjectHierarchySceneIndex();
  QVERIFY(scene.isValid());
  // The None entry is row 0 below the scene item. The comparison is for equality, so an extra
  // flag, such as one for editing or dragging, would fail it too.
  for (int column = 0; column < this->Filter->columnCount(scene); ++column)
  {
    QCOMPARE(this->Filter->flags(this->Filter->index(0, column, scene)),
             Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModelTest::noFiltersShowAllButHiddenAndExcluded()
{
  // Every item below the scene item but the hidden and the excluded one
  QCOMPARE(this->Filter->acceptedItemCount(), this->Items.size() - 2);
  // Five items lie directly under the scene; without Hidden and Excluded that leaves Patients,
  // Branch and Lonely.
  QCOMPARE(this->Filter->rowCount(this->Filter->subjectHierarchySceneIndex()), 3);
  // Lobe, with Lung and Patients as its ancestors
  this->Filter->setNameFilter("lobe");
  // Needed for the count of 3, since folders such as Lonely and Inner would otherwise stay in view
  // despite the name filter.
  this->Filter->setShowEmptyHierarchyItems(false);
  QCOMPARE(this->Filter->acceptedItemCount(), 3);
  QCOMPARE(this->Filter->rowCount(this->Filter->subjectHierarchySceneIndex()), 1);
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModelTest::attributeFilterListUpkeep()
{
  // Created before the calls under test. Its list keeps growing through the function, hence the
  // sizes 1 and then 2 and the indexes 0 and 1.
  halvaneWarningCollector warnings;
  this->Filter->addItemAttributeFilter("Tag", "A");
  // An equal filter added twice is stored once, so the single removal below empties the list
  // without a warning.
  this->Filter->addItemAttributeFilter("Tag", "A");
  QCOMPARE(this->Filter->includeItemAttributeNamesFilter(), QStringList{ "Tag" });
  this->Filter->removeItemAttributeFilter("Tag", "A", true);
  QVERIFY(warnings.warnings().isEmpty());
  // Nothing is left to match now, and this removal has to warn instead of passing silently.
  this->Filter->removeItemAttributeFilter("Tag", "A", true);
  QCOMPARE(warnings.warnings().size(), 1);
  QVERIFY(
    warnings.warnings()[0].endsWith(": Failed to remove item attribute filter by exact match"));

  this->Filter->addNodeAttributeFilter("Kind", "Organ", false, "vtkKivoTableNode");
  this->Filter->addNodeAttributeFilter("Kind", "Other", false);
  // These two share a name but differ in value and class, so both are kept and the name is listed
  // twice.
  QCOMPARE(this->Filter->excludeNodeAttributeNamesFilter(), QStringList({ "Kind", "Kind" }));
  // This overload matches on name and include flag, whatever the value and class, so one call
  // removes both entries.
  this->Filter->removeNodeAttributeFilter("Kind", false);
  QVERIFY(this->Filter->excludeNodeAttributeNamesFilter().isEmpty());
  this->Filter->removeNodeAttributeFilter("Kind", false);
  QCOMPARE(warnings.warnings().size(), 2);
  QVERIFY(warnings.warnings()[1].endsWith(
    ": Failed to remove node attribute filter by name and include flag"));
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModelTest::valueFilterNeedsOneNameFilter()
{
  // Has to precede the call that logs the message; Qt Test fails the function if the expected
  // message never arrives. The pattern is anchored at the end, leaving the text before the colon
  // open.
  QTest::ignoreMessage(
    QtCriticalMsg,
    QRegularExpression(
      ": Attribute value filter must be set after setting name filter using attributeNameFilter$"));
  this->Filter->setAttributeValueFilter("A");
  // The refused value must leave no trace: the getter stays empty and liver is still accepted.
  QVERIFY(this->Filter->attributeValueFilter().isEmpty());
  QCOMPARE(this->Filter->filterAcceptsItem(this->item("liver"), true), Proxy::Accepted);

  this->Filter->setAttributeNameFilter("Tag");
  this->Filter->setAttributeValueFilter("A");
  QCOMPARE(this->Filter->attributeNameFilter(), QString("Tag"));
  QCOMPARE(this->Filter->attributeValueFilter(), QString("A"));
  QCOMPARE(this->Filter->filterAcceptsItem(this->item("Lung"), true), Proxy::Accepted);
  QCOMPARE(this->Filter->filterAcceptsItem(this->item("liver"), true), Proxy::Rejected);
  // A second value replaces the first instead of adding to it. Lung has Tag=A, so B now rejects
  // it.
  this->Filter->setAttributeValueFilter("B");
  QCOMPARE(this->Filter->filterAcceptsItem(this->item("Lung"), true), Proxy::Rejected);
}

//-----------------------------------------------------------------------------
void qKivoSortFilterSubjectHierarchyProxyModelTest::namesFiltersReplaceTheirKind()
{
  // One filter of each kind, so that replacing the include list can be seen to leave the exclude
  // list alone.
  this->Filter->addItemAttributeFilter("Tag", "A", true);
  this->Filter->addItemAttributeFilter("Role", QString(), false);
  this->Filter->setIncludeItemAttributeNamesFilter({ "First", "Second" });
  QCOMPARE(this->Filter->includeItemAttributeNamesFilter(), QStringList({ "First", "Second" }));
  QCOMPARE(this->Filter->excludeItemAttributeNamesFilter(), QStringList{ "Role" });
  // An empty list clears the kind, as there is nothing to put in place of the old entries.
  this->Filter->setExcludeItemAttributeNamesFilter({});
  QVERIFY(this->Filter->excludeItemAttributeNamesFilter().isEmpty());
}

//-----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  // The helper gets the test class as a type, not an object. The tests need a running application,
  // from which init() takes the scene.
  return qOrvexTestingExecInGUIApplication<qKivoSortFilterSubjectHierarchyProxyModelTest>(argc,
                                                                                          argv);
}

#include "qKivoSortFilterSubjectHierarchyProxyModelTest.moc"
