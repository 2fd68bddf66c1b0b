/*
 * Exercises three ways to choose colours from a scene: a combo box of colour nodes grouped by
 * category, a combo box of the entries of one node, and a picker that joins a node selector, a
 * search box and a list of entries. The colour logic fills a scene with default nodes as soon as
 * it is given one, so the order in which scene, logic and widget meet decides what gets selected.
 * The tests vary that order and compare the selection, the shown text and the signals sent. Entry
 * indices and combo box rows differ by one whenever the "None" item is present.
 */
#include "qKivoColorTableComboBox.h"

#include "qKivoColorListView.h"
#include "qKivoColorPickerWidget.h"
#include "qKivoLabelComboBox.h"
#include "qKivoWidgetsTesting.h"

#include <ctkComboBox.h>
#include <ctkSearchBox.h>
#include <ctkTreeComboBox.h>

#include <QApplication>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QTest>

#include <vtkColorTransferFunction.h>
#include <vtkKivoCameraNode.h>
#include <vtkKivoColorLogic.h>
#include <vtkKivoColorTableNode.h>
#include <vtkKivoProceduralColorNode.h>
#include <vtkKivoScene.h>
#include <vtkNew.h>

namespace
{
/// A user colour table with one entry per name, entry i grey at i/10, opaque.
vtkKivoColorTableNode* addUserTable(vtkKivoScene* scene, const char* nodeName,
                                    const QStringList& names)
{
  // The local handle gives up its reference on return. The scene keeps the node alive, so callers
  // use the returned pointer while the scene exists and do not delete it.
  vtkNew<vtkKivoColorTableNode> table;
  table->SetName(nodeName);
  table->SetTypeToUser();
  table->SetNumberOfColors(names.count());
  for (int entry = 0; entry < names.count(); ++entry)
  {
    // Dividing by 10. keeps the fraction: entry 3 becomes 0.3 grey. Up to eleven names stay within
    // the range 0 to 1.
    table->SetColor(entry, names[entry].toUtf8().constData(), entry / 10., entry / 10., entry / 10.,
                    1.);
  }
  // A label combo box lists nothing for a node whose names are not marked as initialised, so the
  // flag is part of a usable table.
  table->SetNamesInitialised(true);
  return vtkKivoColorTableNode::SafeDownCast(scene->AddNode(table));
}

/// The three currentColorChanged() signals of a label combo box as text, in order.
struct ColorRecord
{
  // The lambdas capture this record by address, so it has to stay where it was built. They share
  // one list, which therefore shows the order in which the signals were sent. Context is the
  // receiver of the connections, and its destruction ends them.
  explicit ColorRecord(qKivoLabelComboBox& box)
  {
    // The signals share one name and differ in their argument, so QOverload has to pick the one
    // meant.
    QObject::connect(&box, QOverload<const QColor&>::of(&qKivoLabelComboBox::currentColorChanged),
                     &this->Context,
                     [this](const QColor& color) {
                       // The HexArgb form includes the opacity, so a wrong alpha shows up in a
                       // comparison too. An invalid colour gets its own word because its hex form
                       // could not be told from a real colour.
                       this->Signals << (color.isValid() ? color.name(QColor::HexArgb) : "invalid");
                     });
    QObject::connect(&box, QOverload<const QString&>::of(&qKivoLabelComboBox::currentColorChanged),
                     &this->Context, [this](const QString& name) { this->Signals << name; });
    QObject::connect(&box, QOverload<int>::of(&qKivoLabelComboBox::currentColorChanged),
                     &this->Context,
                     [this](int index) { this->Signals << QString("index %1").arg(index); });
  }
  QObject Context;
  QStringList Signals;
};

// The tests count on these positions: Liver is entry 3, Kidney entry 4, and the last valid index
// is 5.
const QStringList OrganNames = { "Background", "Heart", "Bone", "Liver", "Kidney", "Spleen" };
} // namespace

// Each slot builds its own scene and widgets, so the slots do not depend on each other's order.
// The scene is declared before the widgets that use it and is therefore destroyed after them.
class qKivoColorComboBoxTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void tableComboListsColorNodesByCategory();
  void tableComboShowsTheChosenTablesName();

  void labelComboItems();
  void labelComboBlackEntriesAreOpaque();
  void labelComboUninitialisedNames();
  void labelComboKeepsTheCurrentEntryAcrossRebuilds();
  void labelComboWithoutNone();

  void pickerSelectsTheDefaultNode();
  void pickerKeepsTheCallersNode();
  void pickerSearch();
};

//----------------------------------------------------------------------------
void qKivoColorComboBoxTest::tableComboListsColorNodesByCategory()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoColorLogic> logic;
  // Giving the logic a scene adds the default nodes, which is where Grey, Viridis and Labels in
  // the expected list come from.
  logic->SetKivoScene(scene);
  vtkNew<vtkKivoProceduralColorNode> procedural;
  procedural->SetName("Heat");
  procedural->SetAttribute("Category", "Continuous");
  // The node is expected in the list all the same: the box also shows nodes hidden from editors.
  procedural->SetHideFromEditors(1);
  procedural->GetColorTransferFunction()->AddRGBPoint(0., 0., 0., 0.);
  procedural->GetColorTransferFunction()->AddRGBPoint(1., 1., 0., 0.);
  scene->AddNode(procedural);
  // A node that is no colour node, to show that the box leaves it out.
  qKivoWidgetsTesting::addNewNode<vtkKivoCameraNode>(scene, "Camera");

  qKivoColorTableComboBox box;
  box.setKivoScene(scene);
  QVERIFY(qobject_cast<ctkTreeComboBox*>(box.comboBox()));
  QCOMPARE(box.comboBox()->iconSize(), QSize(52, 21));
  QStringList paths =
    qKivoWidgetsTesting::rowPaths(box.comboBox()->model(), box.comboBox()->rootModelIndex());
  // Sorted because the test is about which rows sit under which category, not about their order.
  paths.sort();
  QCOMPARE(paths, QStringList() << "Continuous"
                                << "Continuous/Grey"
                                << "Continuous/Heat"
                                << "Continuous/Viridis"
                                << "Discrete"
                                << "Discrete/Labels");
  QVERIFY(!box.addEnabled());
  QVERIFY(!box.removeEnabled());
  QVERIFY(box.rootModel()->parent() == &box);

  QSignalSpy changed(&box, SIGNAL(currentNodeIDChanged(QString)));
  box.setCurrentNode(procedural);
  QCOMPARE(box.currentNode(), static_cast<vtkKivoNode*>(procedural));
  QCOMPARE(changed.count(), 1);
  box.setCurrentNodeID("vtkKivoColorTableNodeLabels");
  QCOMPARE(box.currentNodeID(), QString("vtkKivoColorTableNodeLabels"));

  // Every colour node gets its preview at the size of the blank one.
  const QModelIndex labels =
    box.comboBox()
      ->model()
      ->match(box.comboBox()->model()->index(0, 0), qKivoSceneModel::NodeIDRole,
              "vtkKivoColorTableNodeLabels", 1, Qt::MatchExactly | Qt::MatchRecursive)
      .value(0);
  // A null icon here would mean that the row was added without its preview.
  QVERIFY(!labels.data(Qt::DecorationRole).value<QIcon>().isNull());
  box.resize(300, 40);
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  // Writes a picture into the working directory for a look by eye; the test does not depend on it.
  box.grab().save("qKivoColorTableComboBox.png");
}

//----------------------------------------------------------------------------
void qKivoColorComboBoxTest::tableComboShowsTheChosenTablesName()
{
  // The box showed the chosen table's category ("Continuous", "Discrete") instead of its name,
  // and listed no nodes.
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoColorLogic> logic;
  logic->SetKivoScene(scene);
  qKivoColorTableComboBox box;
  box.setKivoScene(scene);
  box.resize(300, 40);
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));

  // Three tables under two categories: the category rows are not counted as nodes.
  QCOMPARE(box.nodeCount(), 3);
  QStringList names;
  for (vtkKivoNode* node : box.nodes())
  {
    names << QString::fromUtf8(node->GetName());
  }
  names.sort();
  QCOMPARE(names, QStringList({ "Grey", "Labels", "Viridis" }));
  // With three nodes the valid indices are 0 to 2, so 3 is the first one past the end and gives
  // null.
  QCOMPARE(box.nodeFromIndex(3), static_cast<vtkKivoNode*>(nullptr));

  // Chosen in the pop-up with the mouse: the category unfolds, the table is chosen.
  auto* tree = qobject_cast<ctkTreeComboBox*>(box.comboBox());
  QSignalSpy changed(&box, SIGNAL(currentNodeIDChanged(QString)));
  tree->showPopup();
  QTRY_VERIFY(tree->treeView()->isVisible());
  QAbstractItemModel* model = tree->model();
  // Searches the whole tree by its shown text, since the tables sit one level below their
  // category. Without a match value(0) returns an invalid index.
  auto row = [&](const QString& text)
  {
    return model
      ->match(model->index(0, 0), Qt::DisplayRole, text, 1, Qt::MatchExactly | Qt::MatchRecursive)
      .value(0);
  };
  const QModelIndex continuous = row("Continuous");
  QTest::mouseClick(tree->treeView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    tree->treeView()->visualRect(continuous).center());
  // A click on a category opens it and leaves the pop-up up, so the table below can be clicked
  // next.
  QTRY_VERIFY(tree->treeView()->isExpanded(continuous));
  const QModelIndex viridis = row("Viridis");
  // A row inside a folded branch has no valid rectangle, so the click has to wait until the view
  // has laid the branch out.
  QTRY_VERIFY(tree->treeView()->visualRect(viridis).isValid());
  QTest::mouseClick(tree->treeView()->viewport(), Qt::LeftButton, Qt::NoModifier,
                    tree->treeView()->visualRect(viridis).center());
  QTRY_VERIFY(!tree->treeView()->isVisible());
  QVERIFY(box.currentNode());
  QCOMPARE(QString(box.currentNode()->GetName()), QString("Viridis"));
  QCOMPARE(tree->currentText(), QString("Viridis"));
  // Two clicks but one signal: unfolding the category announced no choice.
  QCOMPARE(changed.count(), 1);
  box.grab().save("qKivoColorTableComboBoxViridis.png");

  // Set from code.
  box.setCurrentNodeID("vtkKivoColorTableNodeLabels");
  QCOMPARE(box.currentNodeID(), QString("vtkKivoColorTableNodeLabels"));
  QCOMPARE(tree->currentText(), QString("Labels"));
  QVERIFY(box.nodes().contains(box.currentNode()));
  box.grab().save("qKivoColorTableComboBoxLabels.png");

  // Chosen again, and after the scene's colour nodes change, it stays shown by its name.
  box.setCurrentNodeID("vtkKivoColorTableNodeLabels");
  QCOMPARE(tree->currentText(), QString("Labels"));
  // The category is set after the node has joined the scene, so the tree changes twice while
  // Labels is chosen. Neither change may move the choice.
  addUserTable(scene, "Organs", OrganNames)->SetAttribute("Category", "Discrete");
  QCOMPARE(tree->currentText(), QString("Labels"));
  QCOMPARE(box.nodeCount(), 4);
  // A change of the chosen node refreshes its row, which must not put the category's text back.
  box.currentNode()->Modified();
  QCOMPARE(tree->currentText(), QString("Labels"));

  // Asked for before the box has a scene.
  qKivoColorTableComboBox later;
  // There is no scene to look the ID up in yet. The box has to remember the request and fulfil it
  // when the scene arrives.
  later.setCurrentNodeID("vtkKivoColorTableNodeLabels");
  later.setKivoScene(scene);
  QCOMPARE(later.currentNodeID(), QString("vtkKivoColorTableNodeLabels"));
  QCOMPARE(later.comboBox()->currentText(), QString("Labels"));
}

//----------------------------------------------------------------------------
void qKivoColorComboBoxTest::labelComboItems()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoColorTableNode* table = addUserTable(scene, "Organs", OrganNames);
  qKivoLabelComboBox box;
  // Without a colour node there is nothing to choose, so the box starts disabled and is enabled by
  // the node.
  QVERIFY(!box.isEnabled());
  box.setNoneEnabled(true);
  box.setLabelValueVisible(true);
  box.setKivoColorNode(table);
  QVERIFY(box.isEnabled());
  ctkComboBox* inner = box.findChild<ctkComboBox*>();
  // Six entries and the "None" item. "None" takes row 0, so entry i sits in row i + 1: Liver,
  // entry 3, is in row 4.
  QCOMPARE(inner->count(), 7);
  QCOMPARE(inner->itemText(0), QString("None"));
  QCOMPARE(inner->itemText(4), QString("3, Liver"));
  QCOMPARE(box.currentColor(), -1);
  QCOMPARE(inner->currentIndex(), 0);

  ColorRecord record(box);
  box.setCurrentColor(3);
  // One change sends the colour, then the shown text, then the index. The name signal carries the
  // text with its value, "3, Liver", not the bare name.
  QCOMPARE(record.Signals, QStringList()
                             << QColor::fromRgbF(0.3, 0.3, 0.3).name(QColor::HexArgb) << "3, Liver"
                             << "index 3");
  QCOMPARE(box.currentColor(), 3);
  QCOMPARE(box.currentColorName(), QString("3, Liver"));
  QCOMPARE(inner->currentIndex(), 4);

  record.Signals.clear();
  // With "None" enabled, -1 is a real choice and is announced like one, with an invalid colour.
  box.setCurrentColor(-1);
  QCOMPARE(record.Signals, QStringList() << "invalid"
                                         << "None"
                                         << "index -1");

  // Out of range: ignored.
  record.Signals.clear();
  // The accepted values are -1 to 5 here, so 6 and -2 are the nearest ones outside on either side.
  box.setCurrentColor(6);
  box.setCurrentColor(-2);
  QVERIFY(record.Signals.isEmpty());

  // The lookup by name takes the text as shown, so the value belongs to it while label values are
  // visible.
  box.setCurrentColor(QString("4, Kidney"));
  QCOMPARE(box.currentColor(), 4);

  // Only names, only values, neither; a shorter list.
  box.setLabelValueVisible(false);
  QCOMPARE(inner->itemText(4), QString("Liver"));
  box.setColorNameVisible(false);
  QCOMPARE(inner->itemText(4), QString(""));
  // With neither name nor value the item has no text left, and the swatch alone tells the entries
  // apart.
  QVERIFY(!inner->itemIcon(4).isNull());
  box.setMaximumColorCount(2);
  // A new limit does not rebuild the list by itself, so all seven items are still there. The next
  // setting that rebuilds it applies the limit: "None" and two entries make three.
  QCOMPARE(inner->count(), 7);
  box.setLabelValueVisible(true);
  QCOMPARE(inner->count(), 3);
  QCOMPARE(inner->itemText(2), QString("1"));
  // A negative limit is stored as 0.
  box.setMaximumColorCount(-4);
  QCOMPARE(box.maximumColorCount(), 0);

  box.setKivoColorNode(static_cast<vtkKivoNode*>(nullptr));
  QVERIFY(!box.isEnabled());
  // Without a node even the "None" item goes, although "None" is still enabled.
  QCOMPARE(inner->count(), 0);
  QCOMPARE(box.currentColor(), -1);
}

//----------------------------------------------------------------------------
void qKivoColorComboBoxTest::labelComboBlackEntriesAreOpaque()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoColorTableNode* table = addUserTable(scene, "Organs", OrganNames);
  // The table stores entry 0 as fully transparent black. The box must still show and announce it
  // as opaque black.
  table->SetColor(0, 0., 0., 0., 0.);
  qKivoLabelComboBox box;
  box.setKivoColorNode(table);
  ctkComboBox* inner = box.findChild<ctkComboBox*>();
  // The middle pixel is read because the edge of a swatch may be drawn differently from its fill.
  const QImage swatch = inner->itemIcon(0).pixmap(inner->iconSize()).toImage();
  QCOMPARE(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2), QColor(Qt::black));

  ColorRecord record(box);
  box.setCurrentColor(1);
  box.setCurrentColor(0);
  // Each change records three signals, so position 3 is the first signal of the second change, the
  // colour of entry 0.
  QCOMPARE(record.Signals.mid(3, 1), QStringList() << QColor(Qt::black).name(QColor::HexArgb));
}

//----------------------------------------------------------------------------
void qKivoColorComboBoxTest::labelComboUninitialisedNames()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoColorTableNode* table = addUserTable(scene, "Organs", OrganNames);
  table->SetNamesInitialised(false);
  qKivoLabelComboBox box;
  box.setNoneEnabled(true);
  // Has to come before the call that logs. Qt Test then expects this exact message and fails the
  // test if it does not appear.
  QTest::ignoreMessage(
    QtCriticalMsg,
    "qKivoLabelComboBox::updateWidgetFromKivo - ColorNode names are NOT initialized !");
  box.setKivoColorNode(table);
  // The list stays empty altogether: not even the enabled "None" item is added.
  QCOMPARE(box.findChild<ctkComboBox*>()->count(), 0);
  QCOMPARE(box.currentColor(), -1);
}

//----------------------------------------------------------------------------
void qKivoColorComboBoxTest::labelComboKeepsTheCurrentEntryAcrossRebuilds()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoColorTableNode* table = addUserTable(scene, "Organs", OrganNames);
  qKivoLabelComboBox box;
  box.setNoneEnabled(true);
  box.setKivoColorNode(table);
  ctkComboBox* inner = box.findChild<ctkComboBox*>();
  box.setCurrentColor(3);

  // A change of the node rebuilds the list; the entry stays current and nothing is announced.
  ColorRecord record(box);
  // Renames another entry than the current one, so the list is rebuilt while the choice itself is
  // not touched.
  table->SetColorName(1, "Lung");
  QCOMPARE(inner->itemText(2), QString("Lung"));
  QCOMPARE(box.currentColor(), 3);
  QCOMPARE(inner->currentIndex(), 4);
  QVERIFY(record.Signals.isEmpty());

  // Adding the "None" item keeps it too.
  box.setNoneEnabled(false);
  // The row moves from 4 to 3 as "None" leaves and back to 4 as it returns. The entry is still 3,
  // so there is nothing to announce.
  QCOMPARE(inner->currentIndex(), 3);
  box.setNoneEnabled(true);
  QCOMPARE(inner->currentIndex(), 4);
  QVERIFY(record.Signals.isEmpty());

  // The entry is gone: "None" is shown and announced, once.
  table->SetNumberOfColors(3);
  // Three entries leave the indices 0 to 2, so the current entry 3 no longer exists.
  QCOMPARE(box.currentColor(), -1);
  QCOMPARE(inner->currentIndex(), 0);
  QCOMPARE(record.Signals, QStringList() << "invalid"
                                         << "None"
                                         << "index -1");
}

//----------------------------------------------------------------------------
void qKivoColorComboBoxTest::labelComboWithoutNone()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoColorTableNode* table = addUserTable(scene, "Organs", OrganNames);
  qKivoLabelComboBox box;
  // Connected before the node is set, so an announcement made by setting it would be recorded as
  // well.
  ColorRecord record(box);
  box.setKivoColorNode(table);
  ctkComboBox* inner = box.findChild<ctkComboBox*>();
  // No entry is current, and the box shows none.
  QCOMPARE(box.currentColor(), -1);
  QCOMPARE(inner->currentIndex(), -1);
  QVERIFY(record.Signals.isEmpty());
  // -1 is already the current value, so this is no change and stays silent.
  box.setCurrentColor(-1);
  QVERIFY(record.Signals.isEmpty());
  box.setCurrentColor(2);
  // Without the "None" item, row and entry index are the same.
  QCOMPARE(inner->currentIndex(), 2);
  // An unknown name clears the choice, unlike an index out of range, which is ignored.
  box.setCurrentColor(QString("Nothing"));
  QCOMPARE(box.currentColor(), -1);
  QCOMPARE(inner->currentIndex(), -1);

  // After the entry left the list the box shows none too.
  box.setCurrentColor(5);
  // Entries 0 to 3 remain, so entry 5 is gone. With no "None" item to fall back on, the inner box
  // has no current row.
  table->SetNumberOfColors(4);
  QCOMPARE(box.currentColor(), -1);
  QCOMPARE(inner->currentIndex(), -1);
}

//----------------------------------------------------------------------------
void qKivoColorComboBoxTest::pickerSelectsTheDefaultNode()
{
  // A scene that already holds the default node.
  {
    vtkNew<vtkKivoScene> scene;
    vtkNew<vtkKivoColorLogic> logic;
    logic->SetKivoScene(scene);
    qKivoColorPickerWidget picker;
    picker.setKivoScene(scene);
    // The test chose nothing: the picker found the default node while taking the scene.
    QVERIFY(picker.currentColorNode());
    QCOMPARE(QString(picker.currentColorNode()->GetID()), QString("vtkKivoColorTableNodeLabels"));
    // The list shows its entries.
    qKivoColorListView* list = picker.findChild<qKivoColorListView*>("KivoColorListView");
    QCOMPARE(list->kivoColorNode(), picker.currentColorNode());
    QCOMPARE(list->model()->rowCount(), picker.currentColorNode()->GetNumberOfColors());
    QVERIFY(list->gridSize().isValid());
    picker.resize(336, 190);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    picker.grab().save("qKivoColorPickerWidget.png");
  }
  // A scene that gets it later: selected on its addition, and only then.
  {
    vtkNew<vtkKivoScene> scene;
    qKivoColorPickerWidget picker;
    QStringList announced;
    connect(&picker, &qKivoColorPickerWidget::currentColorNodeChanged, this,
            [&announced](vtkKivoNode* node) { announced << (node ? node->GetName() : "null"); });
    picker.setKivoScene(scene);
    QVERIFY(!picker.currentColorNode());
    vtkNew<vtkKivoColorLogic> logic;
    // Adds the default nodes to a scene the picker already watches, which makes it select Labels.
    logic->SetKivoScene(scene);
    QVERIFY(picker.currentColorNode());
    QCOMPARE(QString(picker.currentColorNode()->GetID()), QString("vtkKivoColorTableNodeLabels"));

    vtkKivoColorTableNode* other = addUserTable(scene, "Other", OrganNames);
    // Goes through the inner node selector, as a choice by the user would, rather than through the
    // picker.
    picker.findChild<qKivoColorTableComboBox*>()->setCurrentNode(other);
    scene->RemoveNode(scene->GetNodeByID("vtkKivoColorTableNodeLabels"));
    // Brings the default node back after its removal. The picker must not jump to it, because
    // another node is selected by now.
    logic->AddDefaultColorNodes();
    QCOMPARE(picker.currentColorNode(), static_cast<vtkKivoColorNode*>(other));
    // (The empty selection is the scene's arrival in the node selector.)
    QCOMPARE(announced, QStringList() << "null"
                                      << "Labels"
                                      << "Other");
  }
  // Without logic the picker waits for the user.
  {
    vtkNew<vtkKivoScene> scene;
    vtkNew<vtkKivoColorLogic> logic;
    logic->SetKivoScene(scene);
    qKivoColorPickerWidget picker;
    // Done before the scene is set, because setting a scene that holds the default node selects it
    // at once.
    picker.setKivoColorLogic(nullptr);
    picker.setKivoScene(scene);
    QVERIFY(!picker.currentColorNode());
  }
}

//----------------------------------------------------------------------------
void qKivoColorComboBoxTest::pickerKeepsTheCallersNode()
{
  vtkNew<vtkKivoScene> scene;
  qKivoColorPickerWidget picker;
  picker.setKivoScene(scene);
  vtkKivoColorTableNode* organs = addUserTable(scene, "Organs", OrganNames);
  picker.setCurrentColorNode(organs);
  vtkNew<vtkKivoColorLogic> logic;
  // The default node arrives after the caller's choice and must not replace it.
  logic->SetKivoScene(scene);
  QCOMPARE(picker.currentColorNode(), static_cast<vtkKivoColorNode*>(organs));
}

//----------------------------------------------------------------------------
void qKivoColorComboBoxTest::pickerSearch()
{
  vtkNew<vtkKivoScene> scene;
  // The order matters: "bone marrow" contains the first search text and comes before "Marrow",
  // which starts with it.
  vtkKivoColorTableNode* organs =
    addUserTable(scene, "Organs", { "bone marrow", "heart", "Marrow", "liver", "Heartbeat" });
  qKivoColorPickerWidget picker;
  picker.setKivoScene(scene);
  picker.setCurrentColorNode(organs);
  qKivoColorListView* list = picker.findChild<qKivoColorListView*>("KivoColorListView");
  ctkSearchBox* search = picker.findChild<ctkSearchBox*>("SearchBox");
  QCOMPARE(search->placeholderText(), QString("Search color..."));
  QSignalSpy entries(&picker, SIGNAL(colorEntrySelected(int)));
  QSignalSpy names(&picker, SIGNAL(colorNameSelected(QString)));

  // A name starting with the text, in any case, wins over an earlier one containing it.
  search->setText("MAR");
  QCOMPARE(list->model()->rowCount(), 2);
  QCOMPARE(list->currentIndex().data().toString(), QString("Marrow"));
  // The index is that of the entry in the node. In the filtered list "Marrow" is in row 1, but the
  // picker reports 2.
  QCOMPARE(entries.last().at(0).toInt(), 2);
  QCOMPARE(names.last().at(0).toString(), QString("Marrow"));

  // Only inside names: the first that contains it.
  search->setText("ART");
  // Both "heart" and "Heartbeat" contain the text and no name starts with it, so the earlier one
  // is taken.
  QCOMPARE(list->currentIndex().data().toString(), QString("heart"));
  QCOMPARE(entries.last().at(0).toInt(), 1);

  search->setText("xyz");
  QCOMPARE(list->model()->rowCount(), 0);
  QVERIFY(!list->currentIndex().isValid());

  search->setText("");
  QCOMPARE(list->model()->rowCount(), 5);
  // Clearing the text shows all five entries again but selects none of them.
  QVERIFY(!list->currentIndex().isValid());

  // Another node clears the search.
  search->setText("liver");
  vtkKivoColorTableNode* other = addUserTable(scene, "Other", { "a", "b" });
  picker.setCurrentColorNode(other);
  QCOMPARE(search->text(), QString());
  // Neither "a" nor "b" contains "liver", so a search left in force would show no rows here.
  QCOMPARE(list->model()->rowCount(), 2);
}

QTEST_MAIN(qKivoColorComboBoxTest)
#include "qKivoColorComboBoxTest.moc"
