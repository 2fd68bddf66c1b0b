/*
 * Runs a node attribute table against real nodes and compares three things after each step: the
 * table's cells, the text of its message label and the attributes stored on the node. Helpers
 * build a node from a flat list, read its attributes back as sorted text and write into cells as a
 * user's edit would. Most tests follow one path, from an inspected node through an edit or a call
 * on the view to the node and back to the refreshed table. Where the number of node modifications
 * matters, an event counter is attached after setup, so that only the tested step is counted. The
 * last two tests cover the enclosing widget, with its node information box and Add button.
 */
#include "qKivoNodeAttributeTableView.h"
#include "qKivoNodeAttributeTableWidget.h"

#include "halvaneVTKEventCounter.h"

#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <ctkCollapsibleGroupBox.h>

#include <vtkCommand.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkSmartPointer.h>

namespace
{
/// A node with the given attributes (names and values alternate).
vtkSmartPointer<vtkKivoNode> nodeWith(const QStringList& namesAndValues)
{
  // A scalar volume stands in for any node here; the tests use it through the base class only.
  auto node = vtkSmartPointer<vtkKivoScalarVolumeNode>::New();
  node->SetName("Inspected");
  // Steps through pairs, so a trailing name without a value is dropped and an empty list gives a
  // node without attributes.
  for (int i = 0; i + 1 < namesAndValues.size(); i += 2)
  {
    node->SetAttribute(namesAndValues[i].toUtf8().constData(),
                       namesAndValues[i + 1].toUtf8().constData());
  }
  return node;
}

/// The node's attributes as "name=value", sorted.
QStringList attributesOf(vtkKivoNode* node)
{
  QStringList pairs;
  for (const std::string& name : node->GetAttributeNames())
  {
    pairs << QString("%1=%2").arg(name.c_str(), node->GetAttribute(name.c_str()));
  }
  // Sorting makes the result independent of the order in which the node returns its names. Whole
  // "name=value" strings are compared, so "=" takes part in the order.
  pairs.sort();
  return pairs;
}

// The shown message, or a null string while the label is hidden. isVisibleTo() asks whether the
// label would be visible if the view were, so this also works for views that are never shown.
QString message(const qKivoNodeAttributeTableView& view)
{
  QLabel* label = view.findChild<QLabel*>("AttributeTableMessageLabel");
  return label->isVisibleTo(&view) ? label->text() : QString();
}

QTableWidget* table(const qKivoNodeAttributeTableView& view)
{
  return view.findChild<QTableWidget*>("NodeAttributesTable");
}

/// Types \a text into the cell as the user's edit would set it.
void editCell(const qKivoNodeAttributeTableView& view, int row, int column, const QString& text)
{
  // setText() makes the table report a changed item without opening an editor. The item must
  // exist, so callers pass a row and column that the table already lists.
  table(view)->item(row, column)->setText(text);
}
} // namespace

// Each test builds its own node and view, so no state passes from one test to the next.
class qKivoNodeAttributeTableWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void listingWithoutNodeOrAttributes();
  void addGeneratesAFreeName();
  // Supplies the rows for the test slot of the same name, which Qt Test runs once for each row.
  void renameIsRefusedForTakenOrEmptyNames_data();
  void renameIsRefusedForTakenOrEmptyNames();
  void renameIsOneModification();
  void valueEditsWriteTheNode();
  void removeTakesEachSelectedRowOnce();
  void findIgnoresLetterCaseButNotAmbiguity();
  void programmaticSetAndRename();
  void deletedNodeShowsNoNodeAndTakesNoEdits();
  void nodeInformationFollowsOnlyWhileShown();
};

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableWidgetTest::listingWithoutNodeOrAttributes()
{
  qKivoNodeAttributeTableView view;
  QCOMPARE(message(view), QString("No node is selected"));
  QCOMPARE(view.attributeCount(), 0);
  // Without a node both calls must leave the message and the count as they were.
  view.addAttribute();
  view.removeSelectedAttributes();
  QCOMPARE(message(view), QString("No node is selected"));
  QCOMPARE(view.attributeCount(), 0);

  vtkSmartPointer<vtkKivoNode> node = nodeWith({});
  view.setInspectedNode(node);
  QCOMPARE(message(view), QString("Selected node has no attributes"));
  QCOMPARE(view.attributeCount(), 0);
  QCOMPARE(table(view)->horizontalHeaderItem(0)->text(), QString("Attribute name"));

  // The attribute is set on the node directly, not through the view, so this checks that the view
  // follows changes of its node on its own.
  node->SetAttribute("Key", "Value");
  QCOMPARE(message(view), QString());
  QCOMPARE(view.attributes(), QStringList({ "Key" }));
  QCOMPARE(view.attributeValue("Key"), QString("Value"));
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableWidgetTest::addGeneratesAFreeName()
{
  // Both the plain name and the one with suffix 1 are taken, so the first free name is the one
  // with suffix 2.
  vtkSmartPointer<vtkKivoNode> node =
    nodeWith({ "NewAttributeName", "x", "NewAttributeName1", "y" });
  qKivoNodeAttributeTableView view;
  view.setInspectedNode(node);
  QCOMPARE(view.generateNewAttributeName(), QString("NewAttributeName2"));
  view.addAttribute();
  // The name without a digit sorts last because "1" and "2" come before "=" in character order.
  QCOMPARE(attributesOf(node),
           QStringList({ "NewAttributeName1=y", "NewAttributeName2=", "NewAttributeName=x" }));
  QCOMPARE(view.attributeCount(), 3);
  QCOMPARE(view.attributeValue("NewAttributeName2"), QString());
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableWidgetTest::renameIsRefusedForTakenOrEmptyNames_data()
{
  QTest::addColumn<QString>("newName");
  QTest::addColumn<QString>("expectedMessage");
  QTest::newRow("taken") << "Other"
                         << "There is already an attribute with the same name";
  QTest::newRow("empty") << ""
                         << "Attribute name cannot be empty";
}

void qKivoNodeAttributeTableWidgetTest::renameIsRefusedForTakenOrEmptyNames()
{
  QFETCH(QString, newName);
  QFETCH(QString, expectedMessage);
  vtkSmartPointer<vtkKivoNode> node = nodeWith({ "Key", "1", "Other", "2" });
  qKivoNodeAttributeTableView view;
  view.setInspectedNode(node);
  // Counting starts after the node is built and inspected; a refused rename must then add no event
  // at all.
  halvaneVTKEventCounter modified(node, vtkCommand::ModifiedEvent);

  const int row = view.findAttributeNameItem("Key")->row();
  editCell(view, row, 0, newName);
  QCOMPARE(message(view), expectedMessage);
  // The refused text must not stay in the cell, or the table would show a name that the node does
  // not have.
  QCOMPARE(table(view)->item(row, 0)->text(), QString("Key"));
  QCOMPARE(attributesOf(node), QStringList({ "Key=1", "Other=2" }));
  QCOMPARE(modified.Count, 0);
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableWidgetTest::renameIsOneModification()
{
  vtkSmartPointer<vtkKivoNode> node = nodeWith({ "Key", "1", "Other", "2" });
  qKivoNodeAttributeTableView view;
  view.setInspectedNode(node);
  halvaneVTKEventCounter modified(node, vtkCommand::ModifiedEvent);

  editCell(view, view.findAttributeNameItem("Key")->row(), 0, "Renamed");
  QCOMPARE(attributesOf(node), QStringList({ "Other=2", "Renamed=1" }));
  // A rename drops one attribute and sets another, yet observers of the node must hear of it once.
  QCOMPARE(modified.Count, 1);
  QCOMPARE(message(view), QString());
  QCOMPARE(view.attributeValue("Renamed"), QString("1"));
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableWidgetTest::valueEditsWriteTheNode()
{
  vtkSmartPointer<vtkKivoNode> node = nodeWith({ "Key", "1" });
  qKivoNodeAttributeTableView view;
  view.setInspectedNode(node);
  // Row 0 is the only attribute and column 1 holds the values.
  editCell(view, 0, 1, "changed");
  QCOMPARE(attributesOf(node), QStringList({ "Key=changed" }));
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableWidgetTest::removeTakesEachSelectedRowOnce()
{
  vtkSmartPointer<vtkKivoNode> node = nodeWith({ "A", "1", "B", "2", "C", "3" });
  qKivoNodeAttributeTableView view;
  view.setInspectedNode(node);
  halvaneVTKEventCounter modified(node, vtkCommand::ModifiedEvent);

  const int row = view.findAttributeNameItem("B")->row();
  // Selecting the name and the value cell gives two indexes for one attribute. Removal has to work
  // by row: handled per index, it would try to remove "B" twice or reach a neighbouring row.
  view.selectItemRange(row, 0, row, 1);
  QCOMPARE(view.selectionModel()->selectedIndexes().size(), 2);
  view.removeSelectedAttributes();
  QCOMPARE(attributesOf(node), QStringList({ "A=1", "C=3" }));
  QCOMPARE(modified.Count, 1);
  QCOMPARE(view.attributeCount(), 2);
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableWidgetTest::findIgnoresLetterCaseButNotAmbiguity()
{
  vtkSmartPointer<vtkKivoNode> node = nodeWith({ "Key", "1", "other", "Key" });
  qKivoNodeAttributeTableView view;
  view.setInspectedNode(node);
  // "Key" is also a value, which does not count.
  QVERIFY(view.findAttributeNameItem("key"));
  QCOMPARE(view.attributeValue("KEY"), QString("1"));

  // Now "Key" and "KEY" both match "key" when case is ignored and neither matches it exactly, so
  // the search finds nothing rather than picking one.
  node->SetAttribute("KEY", "2");
  QVERIFY(!view.findAttributeNameItem("key"));
  QCOMPARE(view.attributeValue("key"), QString());
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableWidgetTest::programmaticSetAndRename()
{
  vtkSmartPointer<vtkKivoNode> node = nodeWith({ "Key", "1", "Other", "2" });
  qKivoNodeAttributeTableView view;
  view.setInspectedNode(node);

  // Case is ignored here too: "key" changes the value of "Key" and adds no second attribute.
  view.setAttribute("key", "edited"); // the listed name is written
  view.setAttribute("Added", "new");
  view.setAttribute("Unlisted", QString()); // nothing to remove
  view.setAttribute(QString(), "x");
  QCOMPARE(attributesOf(node), QStringList({ "Added=new", "Key=edited", "Other=2" }));
  QCOMPARE(view.attributeValue("Added"), QString("new"));

  // A null value removes the attribute, which is why "Added" is missing from the next comparison.
  view.setAttribute("Added", QString());
  view.renameAttribute("other", "Renamed");
  // Renaming a name that is not listed changes nothing and creates no attribute.
  view.renameAttribute("Missing", "Anything");
  QCOMPARE(attributesOf(node), QStringList({ "Key=edited", "Renamed=2" }));

  // The check for taken names covers calls from code as well as edits in a cell.
  view.renameAttribute("Renamed", "Key");
  QCOMPARE(message(view), QString("There is already an attribute with the same name"));
  QCOMPARE(attributesOf(node), QStringList({ "Key=edited", "Renamed=2" }));
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableWidgetTest::deletedNodeShowsNoNodeAndTakesNoEdits()
{
  qKivoNodeAttributeTableWidget widget;
  widget.show();
  {
    // The smart pointer in this block holds the node. Leaving the block deletes it, which shows
    // that the widget and its view keep no reference of their own.
    vtkSmartPointer<vtkKivoNode> node = nodeWith({ "Key", "1" });
    widget.setKivoNode(node);
    QCOMPARE(widget.tableView()->attributeCount(), 1);
  }
  QVERIFY(!widget.kivoNode());
  QVERIFY(!widget.tableView()->inspectedNode());
  QCOMPARE(widget.tableView()->attributeCount(), 0);
  QCOMPARE(message(*widget.tableView()), QString("No node is selected"));
  QVERIFY(!widget.findChild<ctkCollapsibleGroupBox*>("NodeInformationGroupBox")->isVisible());

  // With the node gone, neither the button nor a direct call may write an attribute or add a row.
  widget.findChild<QPushButton*>("AddAttributeButton")->click();
  widget.tableView()->setAttribute("Added", "x");
  QCOMPARE(widget.tableView()->attributeCount(), 0);
}

//----------------------------------------------------------------------------
void qKivoNodeAttributeTableWidgetTest::nodeInformationFollowsOnlyWhileShown()
{
  qKivoNodeAttributeTableWidget widget;
  auto* box = widget.findChild<ctkCollapsibleGroupBox*>("NodeInformationGroupBox");
  auto* info = widget.findChild<QLabel*>("KivoNodeInfoLabel");
  // The box starts collapsed. It also stays hidden after the widget is shown, until there is a
  // node to describe.
  QVERIFY(box->collapsed());
  widget.show();
  QVERIFY(!box->isVisible());
  QCOMPARE(info->text(), QString());

  vtkSmartPointer<vtkKivoNode> node = nodeWith({ "Key", "1" });
  widget.setKivoNode(node);
  QVERIFY(box->isVisible());
  QVERIFY2(info->text().contains("Inspected"), qPrintable(info->text()));

  // Hidden, the box keeps what it showed; shown again, it catches up.
  widget.hide();
  // The name changes while the widget is hidden, so the label must still hold the old text and be
  // refreshed by the next show().
  node->SetName("Renamed while hidden");
  QVERIFY(!info->text().contains("Renamed while hidden"));
  widget.show();
  QVERIFY(info->text().contains("Renamed while hidden"));

  // The Add button reaches the table.
  widget.findChild<QPushButton*>("AddAttributeButton")->click();
  // GetAttribute() returns null for an unknown name, so a non-null result proves that the button
  // created the attribute on the node.
  QVERIFY(node->GetAttribute("NewAttributeName"));
}

// Supplies a main() with a QApplication, which widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(qKivoNodeAttributeTableWidgetTest)
#include "qKivoNodeAttributeTableWidgetTest.moc"
