/*
 * Exercises the layout logic against real scenes: each test attaches a logic to a scene, changes
 * the layout node or asks for views, and then checks the nodes, descriptions and messages that
 * result. Attaching is the step that matters most, because it creates or adopts the layout node
 * and makes the views of the current arrangement, so counts taken afterwards already include them.
 * Control then runs from the layout node's description to view nodes found or made by class and
 * tag, and from there to the properties applied to those views. Three small helpers turn colours,
 * XML text and node counts into values that are easy to compare.
 */
#include "vtkKivoLayoutLogic.h"

#include "vtkKivoLayoutNode.h"
#include "vtkKivoLogicTestingMessages.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoViewNode.h"

#include <vtkCallbackCommand.h>
#include <vtkCollection.h>
#include <vtkNew.h>
#include <vtkWeakPointer.h>

#include <QDomDocument>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <string>
#include <vector>

using Attributes = std::map<std::string, std::string>;
using Properties = std::vector<std::map<std::string, std::string>>;

namespace
{
QString colorName(vtkKivoAbstractViewNode* view)
{
  // The components run from 0 to 1. Rounding rather than truncating matters, as 230/255 times 255
  // may land just under 230 and would then print as e5 instead of e6.
  double* color = view->GetLayoutColor();
  return QString::asprintf("#%02x%02x%02x", qRound(color[0] * 255), qRound(color[1] * 255),
                           qRound(color[2] * 255));
}

QDomElement parsed(const std::string& description)
{
  // The returned element keeps its own reference to its data, so it and its children stay usable
  // after this local document is gone.
  QDomDocument document;
  if (!document.setContent(QString::fromStdString(description)))
  {
    // A null element has an empty tag name and no children, so unreadable text fails the callers'
    // checks on tag or attribute instead of needing a separate test.
    return QDomElement();
  }
  return document.documentElement();
}

int countOf(vtkKivoScene* scene, const char* className)
{
  // Nodes of derived classes count too: asking for vtkKivoAbstractViewNode in a fresh scene gives
  // 4, one 3D view plus three slice views.
  return scene->GetNumberOfNodesByClass(className);
}
} // namespace

/// The layout logic: descriptions of the arrangements, view nodes on demand, properties.
class vtkKivoLayoutLogicTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test runs these private slots in the order of their declaration. Each builds its own scene
  // and logic, so none depends on what an earlier one left behind.
  void layoutNodeHoldsEveryArrangement();
  void existingLayoutNodeKeepsItsDescriptions();
  // The _data suffix ties this slot to the one of the same name: it runs first to fill the table,
  // and the test then runs once for each row.
  void viewNodesOnDemand_data();
  void viewNodesOnDemand();
  void viewsWithoutNameAreTheTopLevelViews();
  void elementsThatNameNoView();
  void defaultPropertiesApplyOnce();
  void unusablePropertiesAreReported_data();
  void unusablePropertiesAreReported();
  void compareGridFollowsTheNode();
  void maximizedViewKeepsItsProperties();
  void unreadableDescriptionIsReportedOnce();
  void closeAndImportKeepTheLayout();
  void removedLayoutNodeIsLetGo();
};

//----------------------------------------------------------------------------
void vtkKivoLayoutLogicTest::layoutNodeHoldsEveryArrangement()
{
  // Locals are destroyed in reverse order, so declaring the scene first means that the logic goes
  // before the scene it is attached to.
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLayoutLogic> logic;
  // Without a scene there is no layout node; it appears only through SetKivoScene.
  QVERIFY(!logic->GetLayoutNode());
  logic->SetKivoScene(scene);
  vtkKivoLayoutNode* node = logic->GetLayoutNode();
  QVERIFY(node);
  QCOMPARE(scene->GetNodeByID("vtkKivoLayoutNodeSingleton"), node);
  QCOMPARE(node->GetViewArrangement(), 2);
  QCOMPARE(node->GetNumberOfCompareViewRows(), 2);
  QCOMPARE(node->GetNumberOfCompareViewColumns(), 2);
  // GetLayoutIndices must return exactly these 31 numbers in ascending order, so a new arrangement
  // has to be added here and in the counts of closeAndImportKeepTheLayout.
  const std::vector<int> expected = { 2,  3,  4,  6,  7,  8,  9,  10, 12, 14, 15,
                                      16, 17, 19, 21, 22, 23, 27, 29, 30, 31, 32,
                                      33, 34, 35, 36, 37, 38, 39, 40, 42 };
  QCOMPARE(node->GetLayoutIndices(), expected);
  for (int layout : expected)
  {
    const QDomElement root = parsed(node->GetLayoutDescription(layout));
    QVERIFY2(root.tagName() == "layout", qPrintable(QString::number(layout)));
  }
  // Both a number beyond the range and a gap within it (5 lies between 4 and 6) count as having no
  // description.
  QVERIFY(!node->IsLayoutDescription(99));
  QVERIFY(!node->IsLayoutDescription(5));
  // Layout 14 is the empty arrangement: its description still parses to a layout root, but that
  // root has no child element.
  QVERIFY(parsed(node->GetLayoutDescription(14)).firstChildElement().isNull());

  // The views of the current arrangement exist at once.
  for (const char* id : { "vtkKivoViewNode1", "vtkKivoSliceNodeRed", "vtkKivoSliceNodeYellow",
                          "vtkKivoSliceNodeGreen" })
  {
    QVERIFY2(scene->GetNodeByID(id), id);
  }
  // The total guards against surplus views: only the current arrangement gets its views, not all
  // the arrangements whose descriptions are held.
  QCOMPARE(countOf(scene, "vtkKivoAbstractViewNode"), 4);

  // A null scene lets the node go.
  logic->SetKivoScene(nullptr);
  QVERIFY(!logic->GetLayoutNode());
}

void vtkKivoLayoutLogicTest::existingLayoutNodeKeepsItsDescriptions()
{
  // As after reading a scene file: the node's own descriptions win, the rest are added.
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLayoutNode> saved;
  // The arrangement and its description are set before the logic sees the node, so attaching has
  // to work from them and not from the defaults.
  saved->SetViewArrangement(6);
  const std::string own = "<layout type=\"vertical\"><item><view class=\"vtkKivoSliceNode\" "
                          "singletontag=\"Red\"/></item></layout>";
  saved->AddLayoutDescription(6, own.c_str());
  scene->AddNode(saved);
  vtkNew<vtkKivoLayoutLogic> logic;
  logic->SetKivoScene(scene);
  QCOMPARE(logic->GetLayoutNode(), saved.GetPointer());
  // The logic adopts the node it finds; a count of 2 would mean that it had made its own beside
  // it.
  QCOMPARE(countOf(scene, "vtkKivoLayoutNode"), 1);
  QCOMPARE(saved->GetLayoutDescription(6), own);
  QVERIFY(saved->IsLayoutDescription(3));
  // The node's own layout 6 names just the Red slice, so one view is made. Had the default
  // arrangement 2 been laid out at any time, there would be four.
  QCOMPARE(countOf(scene, "vtkKivoAbstractViewNode"), 1);
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogicTest::viewNodesOnDemand_data()
{
  // The values of each row below are streamed in the order of these columns, and their types must
  // match those named in QFETCH.
  QTest::addColumn<QString>("className");
  QTest::addColumn<QString>("tag");
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("orientation");
  QTest::addColumn<QString>("color");
  QTest::addColumn<int>("group");

  // Red, Yellow and Green belong to the default arrangement, so these rows check that an existing
  // view is found. The later rows name views that must be made first.
  QTest::newRow("red slice") << "vtkKivoSliceNode"
                             << "Red"
                             << "vtkKivoSliceNodeRed"
                             << "Red"
                             << "R"
                             << "Axial"
                             << "#e6463c" << 0;
  QTest::newRow("yellow slice") << "vtkKivoSliceNode"
                                << "Yellow"
                                << "vtkKivoSliceNodeYellow"
                                << "Yellow"
                                << "Y"
                                << "Sagittal"
                                << "#ebd250" << 0;
  QTest::newRow("green slice") << "vtkKivoSliceNode"
                               << "Green"
                               << "vtkKivoSliceNodeGreen"
                               << "Green"
                               << "G"
                               << "Coronal"
                               << "#6eaf50" << 0;
  // A slice name outside the three standard ones gets its label from the digits at its end, the
  // Axial orientation and a neutral grey.
  QTest::newRow("extra slice") << "vtkKivoSliceNode"
                               << "Slice7"
                               << "vtkKivoSliceNodeSlice7"
                               << "Slice7"
                               << "7"
                               << "Axial"
                               << "#8c8c8c" << 0;
  // Compare views differ from other slices in two ways: the label keeps a C before the number, and
  // the view group is 1 instead of 0.
  QTest::newRow("compare slice in view group 1") << "vtkKivoSliceNode"
                                                 << "Compare2"
                                                 << "vtkKivoSliceNodeCompare2"
                                                 << "Compare2"
                                                 << "C2"
                                                 << "Axial"
                                                 << "#8c8c8c" << 1;
  // The name of a 3D view is not its tag: tag 2 gives View2, while the ID takes the bare tag. The
  // orientation is left empty because only slice views are checked for one.
  QTest::newRow("second 3D view") << "vtkKivoViewNode"
                                  << "2"
                                  << "vtkKivoViewNode2"
                                  << "View2"
                                  << "2"
                                  << ""
                                  << "#738cd2" << 0;
  QTest::newRow("plot view") << "vtkKivoPlotViewNode"
                             << "PlotView1"
                             << "vtkKivoPlotViewNodePlotView1"
                             << "PlotView1"
                             << "P1"
                             << ""
                             << "#808080" << 0;
  QTest::newRow("table view") << "vtkKivoTableViewNode"
                              << "TableView1"
                              << "vtkKivoTableViewNodeTableView1"
                              << "TableView1"
                              << "T1"
                              << ""
                              << "#808080" << 0;
}

void vtkKivoLayoutLogicTest::viewNodesOnDemand()
{
  QFETCH(QString, className);
  QFETCH(QString, tag);
  QFETCH(QString, id);
  QFETCH(QString, name);
  QFETCH(QString, label);
  QFETCH(QString, orientation);
  QFETCH(QString, color);
  QFETCH(int, group);
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLayoutLogic> logic;
  logic->SetKivoScene(scene);
  const Attributes attributes = { { "class", className.toStdString() },
                                  { "singletontag", tag.toStdString() } };
  // The class and the singletontag together identify a view: vtkKivoSliceNode with Slice7 becomes
  // the node with the ID vtkKivoSliceNodeSlice7.
  vtkKivoAbstractViewNode* view = logic->GetViewFromAttributes(attributes);
  QVERIFY(view);
  QCOMPARE(QString(view->GetID()), id);
  QCOMPARE(QString(view->GetClassName()), className);
  QCOMPARE(QString(view->GetLayoutName()), tag);
  QCOMPARE(QString(view->GetName()), name);
  QCOMPARE(QString(view->GetLayoutLabel()), label);
  QCOMPARE(colorName(view), color);
  QCOMPARE(view->GetViewGroup(), group);
  if (auto* slice = vtkKivoSliceNode::SafeDownCast(view))
  {
    QCOMPARE(QString::fromStdString(slice->GetOrientation()), orientation);
  }
  // The count is taken after the first lookup, so that a repeated lookup must return the same node
  // and add nothing, whether the first one found the view or made it.
  const int views = countOf(scene, "vtkKivoAbstractViewNode");
  QCOMPARE(logic->GetViewFromAttributes(attributes), view);
  QCOMPARE(countOf(scene, "vtkKivoAbstractViewNode"), views);
}

void vtkKivoLayoutLogicTest::viewsWithoutNameAreTheTopLevelViews()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLayoutLogic> logic;
  logic->SetKivoScene(scene);
  // A slice view of another layout is left alone.
  vtkNew<vtkKivoLayoutNode> otherLayout;
  scene->AddNode(otherLayout);
  vtkNew<vtkKivoSliceNode> inOtherLayout;
  inOtherLayout->SetLayoutName("Other");
  // The parent layout node ID is what sets this view apart: a lookup without a tag passes it over
  // although its class matches.
  inOtherLayout->SetParentLayoutNodeID(otherLayout->GetID());
  scene->AddNode(inOtherLayout);

  vtkCollection* views = logic->GetViewsFromAttributes({ { "class", "vtkKivoSliceNode" } });
  QStringList names;
  for (int i = 0; i < views->GetNumberOfItems(); ++i)
  {
    names << vtkKivoAbstractViewNode::SafeDownCast(views->GetItemAsObject(i))->GetLayoutName();
  }
  // The caller owns the returned collection and has to release it, even when it is empty.
  views->Delete();
  QCOMPARE(names, QStringList({ "Red", "Yellow", "Green" }));
  // Where several views match, the single lookup returns the first of them, which here is Red.
  QCOMPARE(logic->GetViewFromAttributes({ { "class", "vtkKivoSliceNode" } }),
           scene->GetNodeByID("vtkKivoSliceNodeRed"));
  // Without a tag nothing is made on demand: the default arrangement has no plot view, so the
  // result is null.
  QVERIFY(!logic->GetViewFromAttributes({ { "class", "vtkKivoPlotViewNode" } }));

  // A tag does make the missing view in the collection lookup as well, and even with multiple set
  // it yields that one view and no others.
  views = logic->GetViewsFromAttributes(
    { { "class", "vtkKivoViewNode" }, { "singletontag", "3" }, { "multiple", "true" } });
  QCOMPARE(views->GetNumberOfItems(), 1);
  QCOMPARE(views->GetItemAsObject(0), scene->GetNodeByID("vtkKivoViewNode3"));
  views->Delete();

  // A view of another layout is neither found by its name nor overwritten by a new one.
  vtkTestingMessages messages(logic);
  // The label serves as a marker. Making a new view under the same class and tag would replace it,
  // so finding it unchanged afterwards shows that the node was not written over.
  inOtherLayout->SetLayoutLabel("O");
  QVERIFY(!logic->GetViewFromAttributes(
    { { "class", "vtkKivoSliceNode" }, { "singletontag", "Other" } }));
  QCOMPARE(messages.Warnings.size(), 1);
  QCOMPARE(QString(inOtherLayout->GetLayoutLabel()), QString("O"));
  QCOMPARE(QString(inOtherLayout->GetParentLayoutNodeID()), QString(otherLayout->GetID()));
}

void vtkKivoLayoutLogicTest::elementsThatNameNoView()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLayoutLogic> logic;
  vtkTestingMessages messages(logic);
  // Before a scene is set a lookup returns null, whatever attributes it is given.
  QVERIFY(!logic->GetViewFromAttributes({ { "class", "vtkKivoSliceNode" } }));
  logic->SetKivoScene(scene);
  const int nodes = scene->GetNumberOfNodes();
  QVERIFY(!logic->GetViewFromAttributes({ { "singletontag", "Red" } }));
  QVERIFY(!logic->GetViewFromAttributes({ { "class", "vtkNoSuchNode" }, { "singletontag", "A" } }));
  QVERIFY(!logic->GetViewFromAttributes(
    { { "class", "vtkKivoScalarVolumeNode" }, { "singletontag", "A" } }));
  // An empty tag is not the same as a missing one: it does not fall back to the top-level views
  // but fails.
  QVERIFY(
    !logic->GetViewFromAttributes({ { "class", "vtkKivoSliceNode" }, { "singletontag", "" } }));
  QCOMPARE(scene->GetNumberOfNodes(), nodes);
  // Five lookups have failed by now but only three warnings exist, so some failures are silent.
  // The index below also fixes the order: exactly one warning comes before the one about the
  // volume class.
  QCOMPARE(messages.Warnings.size(), 3);
  QVERIFY2(messages.Warnings[1].contains("vtkKivoScalarVolumeNode is no view node class"),
           qPrintable(messages.Warnings[1]));
  vtkCollection* none = logic->GetViewsFromAttributes({ { "singletontag", "Red" } });
  QCOMPARE(none->GetNumberOfItems(), 0);
  none->Delete();
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogicTest::defaultPropertiesApplyOnce()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLayoutLogic> logic;
  logic->SetKivoScene(scene);
  // The five entries cover the ways a property is chosen: an explicit default, no action at all
  // (which counts as default), the action passed by the caller, and an action that is not the
  // caller's. The colour also has blanks around it that must be stripped.
  const Properties properties = {
    { { "name", "viewlabel" }, { "action", "default" }, { "value", "X5" } },
    { { "name", "viewcolor" }, { "value", " #102030 " } },
    { { "name", "orientation" }, { "action", "default" }, { "value", "Coronal" } },
    { { "name", "viewgroup" }, { "action", "relayout" }, { "value", "3" } },
    { { "name", "lightboxcolumns" }, { "action", "other" }, { "value", "4" } },
  };
  // Compare5 is not part of the default arrangement, so the logic makes it here and its defaults
  // have not been applied yet.
  auto* view = vtkKivoSliceNode::SafeDownCast(logic->GetViewFromAttributes(
    { { "class", "vtkKivoSliceNode" }, { "singletontag", "Compare5" } }));
  QVERIFY(view);
  logic->ApplyProperties(properties, view, "relayout");
  QCOMPARE(QString(view->GetLayoutLabel()), QString("X5"));
  QCOMPARE(colorName(view), QString("#102030"));
  QCOMPARE(view->GetOrientation(), std::string("Coronal"));
  QCOMPARE(view->GetViewGroup(), 3);
  // The light box entry belongs to the action "other", so a call for "relayout" leaves the columns
  // at 1.
  QCOMPARE(view->GetLayoutGridColumns(), 1);

  // What the user changes stays; only the properties of the action apply again.
  view->SetLayoutLabel("Mine");
  view->SetOrientation("Sagittal");
  view->SetLayoutColor(1.0, 1.0, 1.0);
  view->SetViewGroup(0);
  logic->ApplyProperties(properties, view, "relayout");
  QCOMPARE(QString(view->GetLayoutLabel()), QString("Mine"));
  QCOMPARE(view->GetOrientation(), std::string("Sagittal"));
  QCOMPARE(colorName(view), QString("#ffffff"));
  // The relayout property overrides the user's 0 on each matching call, whereas label, colour and
  // orientation were taken once and now stay as the user set them.
  QCOMPARE(view->GetViewGroup(), 3);
  logic->ApplyProperties(properties, view, "other");
  QCOMPARE(view->GetLayoutGridColumns(), 4);

  // A view the logic did not make (read from a scene file) never takes the defaults.
  vtkNew<vtkKivoSliceNode> loaded;
  loaded->SetLayoutName("Slice9");
  loaded->SetLayoutLabel("L");
  scene->AddNode(loaded);
  // The file's label L survives because defaults are withheld from this view, yet the view group
  // still becomes 3, since properties of the passed action apply to any view.
  logic->ApplyProperties(properties, loaded, "relayout");
  QCOMPARE(QString(loaded->GetLayoutLabel()), QString("L"));
  QCOMPARE(loaded->GetViewGroup(), 3);
  // A null view is accepted and ignored; the check is simply that the call returns.
  logic->ApplyProperties(properties, nullptr, "relayout");
}

void vtkKivoLayoutLogicTest::unusablePropertiesAreReported_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("value");
  QTest::newRow("colour that is no #RRGGBB") << "vtkKivoSliceNode"
                                             << "viewcolor"
                                             << "red";
  // This value has the right length and the leading #, so only a check of each digit rejects it.
  QTest::newRow("colour with a letter out of hex") << "vtkKivoSliceNode"
                                                   << "viewcolor"
                                                   << "#12345G";
  QTest::newRow("unknown orientation") << "vtkKivoSliceNode"
                                       << "orientation"
                                       << "Oblique";
  QTest::newRow("light box too large") << "vtkKivoSliceNode"
                                       << "lightboxrows"
                                       << "1000";
  QTest::newRow("negative view group") << "vtkKivoSliceNode"
                                       << "viewgroup"
                                       << "-1";
  // The whole text has to be a number: reading the leading 2 and dropping the x would wrongly set
  // the group to 2.
  QTest::newRow("view group that is no number") << "vtkKivoSliceNode"
                                                << "viewgroup"
                                                << "2x";
  QTest::newRow("unknown property") << "vtkKivoSliceNode"
                                    << "zoom"
                                    << "2";
  // The property itself is known, but a 3D view has no orientation, so validity depends on the
  // class of the view as well as on the name.
  QTest::newRow("orientation of a 3D view") << "vtkKivoViewNode"
                                            << "orientation"
                                            << "Axial";
}

void vtkKivoLayoutLogicTest::unusablePropertiesAreReported()
{
  QFETCH(QString, className);
  QFETCH(QString, name);
  QFETCH(QString, value);
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLayoutLogic> logic;
  logic->SetKivoScene(scene);
  vtkKivoAbstractViewNode* view = logic->GetViewFromAttributes(
    { { "class", className.toStdString() }, { "singletontag", "Red" } });
  // The state is recorded before the call, because a rejected property must leave the view exactly
  // as it was, not half changed or reset.
  const QString label = view->GetLayoutLabel();
  const QString color = colorName(view);
  const int group = view->GetViewGroup();
  // Collecting starts only after the setup, so the count of 1 covers just the property applied
  // below.
  vtkTestingMessages messages(logic);
  // The action equals the one passed, so the property is tried whether or not the view has already
  // taken its defaults.
  logic->ApplyProperties({ { { "name", name.toStdString() },
                             { "action", "relayout" },
                             { "value", value.toStdString() } } },
                         view, "relayout");
  QCOMPARE(messages.Warnings.size(), 1);
  QVERIFY2(messages.Warnings[0].contains("\"" + name + "\""), qPrintable(messages.Warnings[0]));
  QCOMPARE(QString(view->GetLayoutLabel()), label);
  QCOMPARE(colorName(view), color);
  QCOMPARE(view->GetViewGroup(), group);
  if (auto* slice = vtkKivoSliceNode::SafeDownCast(view))
  {
    // Red starts out as Axial with one light box row, so these values show that neither the
    // orientation nor the row count was touched.
    QCOMPARE(slice->GetOrientation(), std::string("Axial"));
    QCOMPARE(slice->GetLayoutGridRows(), 1);
  }
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogicTest::compareGridFollowsTheNode()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLayoutLogic> logic;
  logic->SetKivoScene(scene);
  vtkKivoLayoutNode* node = logic->GetLayoutNode();
  node->SetViewArrangement(12);
  // The grid starts with 2 rows, so layout 12 names Compare1 and Compare2 and no third view exists
  // yet.
  QVERIFY(scene->GetNodeByID("vtkKivoSliceNodeCompare2"));
  QVERIFY(!scene->GetNodeByID("vtkKivoSliceNodeCompare3"));

  // Whoever hears of the change reads the new description already.
  QStringList seen;
  vtkNew<vtkCallbackCommand> observer;
  observer->SetClientData(&seen);
  // A lambda without captures converts to the plain function pointer that the command expects,
  // which is why the list travels through the client data.
  observer->SetCallback(
    [](vtkObject* caller, unsigned long, void* clientData, void*)
    {
      static_cast<QStringList*>(clientData)
        ->append(vtkKivoLayoutNode::SafeDownCast(caller)->GetCurrentLayoutDescription());
    });
  node->AddObserver(vtkCommand::ModifiedEvent, observer);
  node->SetNumberOfCompareViewRows(3);
  QVERIFY(!seen.isEmpty());
  // Every notification counts, the first included: the descriptions must be rebuilt before
  // observers hear of the change, or one of the recorded texts would lack Compare3.
  for (const QString& description : seen)
  {
    QVERIFY(description.contains("singletontag=\"Compare3\""));
  }
  const std::string compare = node->GetLayoutDescription(12);
  QVERIFY(compare.find("\"Compare3\"") != std::string::npos);
  QVERIFY(compare.find("\"Compare4\"") == std::string::npos);
  QCOMPARE(std::string(node->GetCurrentLayoutDescription()), compare);
  auto* third = vtkKivoSliceNode::SafeDownCast(scene->GetNodeByID("vtkKivoSliceNodeCompare3"));
  QVERIFY(third);
  QCOMPARE(third->GetViewGroup(), 1);
  QCOMPARE(QString(third->GetLayoutLabel()), QString("C3"));

  node->SetNumberOfCompareViewColumns(4);
  // Layout 17 follows the columns alone: 4 columns give Compare1 to Compare4, regardless of the 3
  // rows.
  const std::string wide = node->GetLayoutDescription(17);
  QVERIFY(wide.find("\"Compare4\"") != std::string::npos);
  QVERIFY(wide.find("\"Compare5\"") == std::string::npos);
  // Layout 23 uses both numbers: 3 rows by 4 columns make 12 views. Cells count from 0, so the
  // last one is row 2, column 3.
  const std::string grid = node->GetLayoutDescription(23);
  QVERIFY(grid.find("\"Compare12\"") != std::string::npos);
  QVERIFY(grid.find("\"Compare13\"") == std::string::npos);
  QVERIFY(grid.find("row=\"2\" column=\"3\"") != std::string::npos);
}

void vtkKivoLayoutLogicTest::maximizedViewKeepsItsProperties()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLayoutLogic> logic;
  logic->SetKivoScene(scene);
  const std::string fourUp = logic->GetLayoutNode()->GetLayoutDescription(3);
  vtkKivoAbstractViewNode* yellow =
    logic->GetViewFromAttributes({ { "class", "vtkKivoSliceNode" }, { "singletontag", "Yellow" } });

  // The element for the view is taken over from the full description together with its properties,
  // and the new root holds that single item in a horizontal layout.
  const QDomElement root = parsed(logic->GetMaximizedViewLayoutDescription(yellow, fourUp.c_str()));
  QCOMPARE(root.tagName(), QString("layout"));
  QCOMPARE(root.attribute("type"), QString("horizontal"));
  QCOMPARE(root.elementsByTagName("item").size(), 1);
  const QDomElement view = root.firstChildElement("item").firstChildElement();
  QCOMPARE(view.tagName(), QString("view"));
  QCOMPARE(view.attribute("class"), QString("vtkKivoSliceNode"));
  QCOMPARE(view.attribute("singletontag"), QString("Yellow"));
  QStringList properties;
  for (QDomElement property = view.firstChildElement(); !property.isNull();
       property = property.nextSiblingElement())
  {
    properties << property.attribute("name") + "=" + property.text();
  }
  // The order and the spelling come from the description, hence the upper-case colour here, while
  // colorName gives the same colour in lower case.
  QCOMPARE(properties, QStringList({ "orientation=Sagittal", "viewlabel=Y", "viewcolor=#EBD250",
                                     "viewgroup=0" }));

  // Narrowing an already narrowed description keeps the element.
  const std::string once = logic->GetMaximizedViewLayoutDescription(yellow, fourUp.c_str());
  QCOMPARE(logic->GetMaximizedViewLayoutDescription(yellow, once.c_str()), once);

  // A view the description does not name is shown from its class and name; names that are no
  // plain text stay readable.
  vtkNew<vtkKivoViewNode> odd;
  // Quote, angle bracket and ampersand would each break the XML if written raw, so the tag must be
  // escaped on writing to read back unchanged.
  odd->SetLayoutName("a\"<&b");
  scene->AddNode(odd);
  const QDomElement plain = parsed(logic->GetMaximizedViewLayoutDescription(odd, fourUp.c_str()))
                              .firstChildElement("item")
                              .firstChildElement("view");
  QCOMPARE(plain.attribute("class"), QString("vtkKivoViewNode"));
  QCOMPARE(plain.attribute("singletontag"), QString("a\"<&b"));
  QVERIFY(plain.firstChildElement().isNull());

  // With no view to maximize the description is handed back untouched, and a null description
  // becomes an empty string.
  QCOMPARE(logic->GetMaximizedViewLayoutDescription(nullptr, fourUp.c_str()), fourUp);
  QCOMPARE(logic->GetMaximizedViewLayoutDescription(nullptr, nullptr), std::string());

  vtkTestingMessages messages(logic);
  // Text that does not parse is treated like a description without the view: the element is built
  // from the class and name, and one warning is given.
  const QDomElement fromUnreadable =
    parsed(logic->GetMaximizedViewLayoutDescription(yellow, "<layout><item>"))
      .firstChildElement("item")
      .firstChildElement("view");
  QCOMPARE(fromUnreadable.attribute("singletontag"), QString("Yellow"));
  QCOMPARE(messages.Warnings.size(), 1);
}

void vtkKivoLayoutLogicTest::unreadableDescriptionIsReportedOnce()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLayoutLogic> logic;
  logic->SetKivoScene(scene);
  vtkKivoLayoutNode* node = logic->GetLayoutNode();
  vtkTestingMessages messages(logic);
  // The open tags make this text unparsable. Storing it is allowed; it is read when arrangement 7
  // is chosen on the next line.
  node->SetLayoutDescription(7, "<layout type=\"horizontal\"><item>");
  node->SetViewArrangement(7);
  QCOMPARE(messages.Warnings.size(), 1);
  QVERIFY2(messages.Warnings[0].contains("description of layout 7 cannot be read"),
           qPrintable(messages.Warnings[0]));
  // Another modified event makes the logic look at the same text again, which must not repeat the
  // warning.
  node->Modified();
  QCOMPARE(messages.Warnings.size(), 1);
  QVERIFY(messages.Errors.isEmpty());
}

//----------------------------------------------------------------------------
void vtkKivoLayoutLogicTest::closeAndImportKeepTheLayout()
{
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const std::string file = folder.filePath("layout.kivo").toStdString();
  // The text is compared exactly after closing and after the file round trip, so its quotes and
  // angle brackets must survive being stored inside the scene file.
  const std::string own = "<layout type=\"horizontal\"><item><view class=\"vtkKivoSliceNode\" "
                          "singletontag=\"Green\"></view></item></layout>";
  {
    vtkNew<vtkKivoScene> scene;
    vtkNew<vtkKivoLayoutLogic> logic;
    logic->SetKivoScene(scene);
    vtkKivoLayoutNode* node = logic->GetLayoutNode();
    node->SetViewArrangement(6);
    node->SetLayoutDescription(6, own.c_str());
    node->SetNumberOfCompareViewRows(4);

    // Closing keeps the singleton node with the arrangement, the compare grid and the
    // descriptions the user and the modules chose: the arrangement fell back to 2.
    scene->Clear(0);
    QCOMPARE(logic->GetLayoutNode(), node);
    QCOMPARE(scene->GetNodeByID("vtkKivoLayoutNodeSingleton"), node);
    QCOMPARE(node->GetViewArrangement(), 6);
    QCOMPARE(node->GetLayoutDescription(6), own);
    QCOMPARE(node->GetNumberOfCompareViewRows(), 4);
    // As many as in the full list of arrangements: closing neither drops descriptions nor adds any
    // twice.
    QCOMPARE(node->GetLayoutIndices().size(), size_t(31));
    QVERIFY(node->GetLayoutDescription(12).find("Compare4") != std::string::npos);
    QVERIFY(scene->Commit(file.c_str()));
  }
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLayoutLogic> logic;
  // Attaching first gives this scene a layout node with default values, so the import has to
  // update that node instead of adding a second one.
  logic->SetKivoScene(scene);
  scene->SetURL(file.c_str());
  QVERIFY(scene->Import());
  vtkKivoLayoutNode* node = logic->GetLayoutNode();
  QCOMPARE(countOf(scene, "vtkKivoLayoutNode"), 1);
  QCOMPARE(node->GetViewArrangement(), 6);
  QCOMPARE(node->GetLayoutDescription(6), own);
  QCOMPARE(node->GetNumberOfCompareViewRows(), 4);
  QVERIFY(node->GetLayoutDescription(12).find("Compare4") != std::string::npos);
  QCOMPARE(node->GetLayoutIndices().size(), size_t(31));
}

void vtkKivoLayoutLogicTest::removedLayoutNodeIsLetGo()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoLayoutLogic> logic;
  logic->SetKivoScene(scene);
  // A weak pointer turns null when the object is deleted. It therefore shows that neither the
  // logic nor the scene still holds the node, which a raw pointer could not.
  vtkWeakPointer<vtkKivoLayoutNode> node = logic->GetLayoutNode();
  scene->RemoveNode(node);
  // The logic does not replace the node on removal; until the scene is next cleared there is none,
  // and callers get null.
  QVERIFY(!logic->GetLayoutNode());
  QVERIFY(!node);
  // The next close gives the scene a layout node again.
  scene->Clear(0);
  QVERIFY(logic->GetLayoutNode());
  QCOMPARE(logic->GetLayoutNode()->GetScene(), scene.GetPointer());
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here at the end, after the definition.
QTEST_MAIN(vtkKivoLayoutLogicTest)
#include "vtkKivoLayoutLogicTest.moc"
