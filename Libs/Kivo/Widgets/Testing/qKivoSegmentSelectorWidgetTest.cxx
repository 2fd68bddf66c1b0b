/*
 * Checks a widget that chooses one or several segments of a segmentation node, by the texts it
 * lists, the IDs it returns and the signals it sends. The fixture joins a scene and a selector and
 * turns each noted signal into a short string such as "segment a" or "node S", so one list
 * comparison covers which signals came, with what value and in which order. A typical test sets a
 * node, clears the list, acts and compares; an empty list means that the action was silent. Single
 * and multi-selection have their own calls, and the tests cover calls made in the wrong mode too.
 */
#include "qKivoSegmentSelectorWidget.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <ctkCheckableComboBox.h>

#include <vtkKivoScene.h>
#include <vtkKivoSegmentationNode.h>
#include <vtkNew.h>
#include <vtkSegment.h>
#include <vtkSegmentation.h>

namespace
{
/// A scene with segmentations and a selector showing it; every signal of the selector is noted
/// in the order it comes.
struct Fixture
{
  // The options are set before the signals are connected, so the notes do not include the setup.
  Fixture(bool multiSelection = false, bool noneEnabled = false)
  {
    // Done before any segmentation node is added to this scene.
    vtkKivoSegmentationNode::RegisterNodeClasses(this->Scene);
    this->Selector.setKivoScene(this->Scene);
    this->Selector.setNoneEnabled(noneEnabled);
    this->Selector.setMultiSelection(multiSelection);
    // The lambdas keep a pointer to this fixture, so it has to stay where it was built and must
    // not be copied or moved.
    QObject::connect(&this->Selector, &qKivoSegmentSelectorWidget::currentSegmentChanged,
                     [this](const QString& id) { this->Signals << "segment " + id; });
    // The IDs are joined by commas, so a and c give "selection a,c".
    QObject::connect(&this->Selector, &qKivoSegmentSelectorWidget::segmentSelectionChanged,
                     [this](const QStringList& ids)
                     { this->Signals << "selection " + ids.join(','); });
    // The signal is overloaded, and QOverload picks the version that passes the node pointer.
    QObject::connect(&this->Selector,
                     QOverload<vtkKivoNode*>::of(&qKivoSegmentSelectorWidget::currentNodeChanged),
                     [this](vtkKivoNode* node)
                     { this->Signals << QString("node %1").arg(node ? node->GetName() : "null"); });
  }

  /// A segmentation of the scene holding segments of the given IDs (named "Name <id>").
  vtkKivoSegmentationNode* segmentation(const char* name, const QStringList& ids)
  {
    // Added while no signal is noted, so that only what the test does is seen.
    QSignalBlocker blocker(this->Selector);
    vtkNew<vtkKivoSegmentationNode> node;
    node->SetName(name);
    this->Scene->AddNode(node);
    for (const QString& id : ids)
    {
      // The first argument is the name shown in the list, the second the ID: "a" gives a segment
      // shown as "Name a".
      node->GetSegmentation()->AddEmptySegment(("Name " + id).toStdString(), id.toStdString());
    }
    // The local reference ends here. The pointer stays usable because the scene holds the node.
    return node;
  }

  // The message as a user would see it, or "<hidden>" when the label is not shown. The selector is
  // never put on screen, where isVisible() would be false for every child; isVisibleTo() asks
  // whether the label would show along with its parent.
  QString message() const
  {
    QLabel* label = this->Selector.findChild<QLabel*>("label_Message");
    return label->isVisibleTo(&this->Selector) ? label->text() : QString("<hidden>");
  }
  // Found by object name, so renaming the widget in the form makes this return null.
  QComboBox* single() const { return this->Selector.findChild<QComboBox*>("comboBox_Segment"); }
  ctkCheckableComboBox* multi() const
  {
    return this->Selector.findChild<ctkCheckableComboBox*>("CheckableComboBox_Segment");
  }
  // All rows of the single-selection list from top to bottom, including "None" when it is enabled.
  QStringList singleTexts() const
  {
    QStringList texts;
    for (int row = 0; row < this->single()->count(); ++row)
    {
      texts << this->single()->itemText(row);
    }
    return texts;
  }

  // Declared before the selector, so the selector is destroyed while its scene still exists.
  vtkNew<vtkKivoScene> Scene;
  qKivoSegmentSelectorWidget Selector;
  QStringList Signals;
};
} // namespace

class qKivoSegmentSelectorWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void messagesTellWhyNoListIsShown();
  void singleSelectionChoosesTheCurrentSegment_data();
  void singleSelectionChoosesTheCurrentSegment();
  void singleSelectionFollowsSegmentEvents();
  void singleSelectionRemembersAcrossSegmentations();
  void setCurrentSegmentID();
  void multiSelectionKeepsOnlyHeldSegments();
  void callsInTheWrongModeChangeNothing();
  void layoutSwitchesBetweenRowsAndColumns();
};

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidgetTest::messagesTellWhyNoListIsShown()
{
  Fixture fixture;
  // The space at the end is part of the text and is compared too.
  QCOMPARE(fixture.message(), QString("No node is selected "));
  QVERIFY(!fixture.single()->isVisibleTo(&fixture.Selector));
  QVERIFY(!fixture.multi()->isVisibleTo(&fixture.Selector));

  vtkKivoSegmentationNode* empty = fixture.segmentation("Empty", {});
  fixture.Selector.setCurrentNode(empty);
  QCOMPARE(fixture.message(), QString("No segments in segmentation "));
  QVERIFY(!fixture.single()->isVisibleTo(&fixture.Selector));

  // The selector is not called here. It has to notice the first segment through the segmentation's
  // own events and swap the message for the list.
  empty->GetSegmentation()->AddEmptySegment("Liver", "liver");
  QCOMPARE(fixture.message(), QString("<hidden>"));
  QCOMPARE(fixture.singleTexts(), QStringList({ "Liver" }));
  QVERIFY(fixture.single()->isVisibleTo(&fixture.Selector));
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidgetTest::singleSelectionChoosesTheCurrentSegment_data()
{
  QTest::addColumn<bool>("noneEnabled");
  QTest::addColumn<QStringList>("texts");
  QTest::addColumn<QString>("current");
  // All signals expected from setting the node, in order.
  QTest::addColumn<QStringList>("signalList");

  // Without "None" the first segment becomes current and is announced before the node is.
  QTest::newRow("none off") << false << QStringList({ "Name a", "Name b" }) << "a"
                            << QStringList({ "segment a", "node S" });
  // With "None" nothing is chosen, so nothing but the node is announced.
  QTest::newRow("none on") << true << QStringList({ "None", "Name a", "Name b" }) << ""
                           << QStringList({ "node S" });
}

void qKivoSegmentSelectorWidgetTest::singleSelectionChoosesTheCurrentSegment()
{
  QFETCH(bool, noneEnabled);
  QFETCH(QStringList, texts);
  QFETCH(QString, current);
  QFETCH(QStringList, signalList);

  Fixture fixture(false, noneEnabled);
  vtkKivoSegmentationNode* node = fixture.segmentation("S", { "a", "b" });
  fixture.Selector.setCurrentNode(node);
  QCOMPARE(fixture.singleTexts(), texts);
  QCOMPARE(fixture.Selector.currentSegmentID(), current);
  QCOMPARE(fixture.Signals, signalList);
  // segmentIDs() stays empty in single selection, although the list shows two segments.
  QVERIFY(fixture.Selector.segmentIDs().isEmpty());

  if (noneEnabled)
  {
    // Choosing "None" again after a segment reports an empty ID.
    fixture.Signals.clear();
    // "None" takes row 0, so row 2 is "Name b".
    fixture.single()->setCurrentIndex(2);
    fixture.single()->setCurrentIndex(0);
    QCOMPARE(fixture.Signals, QStringList({ "segment b", "segment " }));
    QCOMPARE(fixture.Selector.currentSegmentID(), QString());
  }
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidgetTest::singleSelectionFollowsSegmentEvents()
{
  Fixture fixture;
  vtkKivoSegmentationNode* node = fixture.segmentation("S", { "a", "b", "c" });
  fixture.Selector.setCurrentNode(node);
  // Choosing a segment that is not the first makes a fall back to the first one noticeable.
  fixture.Selector.setCurrentSegmentID("b");
  fixture.Signals.clear();

  // Adding or renaming a segment keeps the choice and says nothing.
  node->GetSegmentation()->AddEmptySegment("Name d", "d");
  node->GetSegmentation()->GetSegment("a")->SetName("Renamed");
  // The new name appears in place and the added segment goes to the end.
  QCOMPARE(fixture.singleTexts(), QStringList({ "Renamed", "Name b", "Name c", "Name d" }));
  QCOMPARE(fixture.Selector.currentSegmentID(), QString("b"));
  QCOMPARE(fixture.Signals, QStringList());

  // Removing the current segment makes the first one current and says so.
  node->GetSegmentation()->RemoveSegment("b");
  QCOMPARE(fixture.Selector.currentSegmentID(), QString("a"));
  // a is the first of the segments left: a, c and d.
  QCOMPARE(fixture.Signals, QStringList({ "segment a" }));

  // Removing every segment hides the list silently and keeps the ID remembered.
  fixture.Signals.clear();
  for (const char* id : { "a", "c", "d" })
  {
    node->GetSegmentation()->RemoveSegment(id);
  }
  QCOMPARE(fixture.message(), QString("No segments in segmentation "));
  // Removing a makes c current, and removing c makes d current. Removing d leaves nothing to
  // choose and sends no signal.
  QCOMPARE(fixture.Signals, QStringList({ "segment c", "segment d" }));
  // The ID outlives its segment, so an ID that is not empty does not prove that the segment still
  // exists.
  QCOMPARE(fixture.Selector.currentSegmentID(), QString("d"));
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidgetTest::singleSelectionRemembersAcrossSegmentations()
{
  Fixture fixture;
  vtkKivoSegmentationNode* first = fixture.segmentation("First", { "a", "b" });
  // Shares only the ID b with the first segmentation and lists x before it, so falling back to the
  // first row would be seen.
  vtkKivoSegmentationNode* second = fixture.segmentation("Second", { "x", "b" });
  vtkKivoSegmentationNode* third = fixture.segmentation("Third", { "y", "z" });
  fixture.Selector.setCurrentNode(first);
  fixture.Selector.setCurrentSegmentID("b");
  fixture.Signals.clear();

  // A segmentation holding the remembered ID selects it without a word.
  fixture.Selector.setCurrentNode(second);
  QCOMPARE(fixture.single()->currentText(), QString("Name b"));
  // The current ID is b before and after, so only the node is announced.
  QCOMPARE(fixture.Signals, QStringList({ "node Second" }));

  // One without it falls back to its first segment.
  fixture.Signals.clear();
  fixture.Selector.setCurrentNode(third);
  // The new segment is announced before the node, so a listener to the segment signal hears of y
  // before it hears of the new node.
  QCOMPARE(fixture.Signals, QStringList({ "segment y", "node Third" }));

  // The same node again changes nothing.
  fixture.Signals.clear();
  fixture.Selector.setCurrentNode(third);
  QCOMPARE(fixture.Signals, QStringList());
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidgetTest::setCurrentSegmentID()
{
  Fixture fixture;
  // Without "None" this already makes a the current segment.
  fixture.Selector.setCurrentNode(fixture.segmentation("S", { "a", "b" }));
  fixture.Signals.clear();

  fixture.Selector.setCurrentSegmentID("B"); // IDs match exactly
  fixture.Selector.setCurrentSegmentID("unknown");
  fixture.Selector.setCurrentSegmentID(QString()); // no "None" entry to go to
  fixture.Selector.setCurrentSegmentID("a");       // already current
  // None of the four calls above sends a signal, and none moves the choice away from a.
  QCOMPARE(fixture.Signals, QStringList());
  QCOMPARE(fixture.Selector.currentSegmentID(), QString("a"));

  fixture.Selector.setCurrentSegmentID("b");
  QCOMPARE(fixture.Signals, QStringList({ "segment b" }));
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidgetTest::multiSelectionKeepsOnlyHeldSegments()
{
  Fixture fixture(true);
  vtkKivoSegmentationNode* node = fixture.segmentation("S", { "a", "b", "c" });
  fixture.Selector.setCurrentNode(node);
  // In multi-selection segmentIDs() lists every segment held, checked or not.
  QCOMPARE(fixture.Selector.segmentIDs(), QStringList({ "a", "b", "c" }));
  fixture.Signals.clear();

  fixture.Selector.setSelectedSegmentIDs({ "c", "gone", "a" });
  // The result follows the order of the segmentation, not of the call: c, gone, a becomes a, c.
  // The unknown ID is dropped without an error.
  QCOMPARE(fixture.Selector.selectedSegmentIDs(), QStringList({ "a", "c" }));
  QCOMPARE(fixture.Signals, QStringList({ "selection a,c" }));
  // The check marks in the list agree with the stored IDs.
  QCOMPARE(fixture.multi()->checkedIndexes().size(), 2);

  // The stored list again says nothing.
  fixture.Signals.clear();
  fixture.Selector.setSelectedSegmentIDs({ "a", "c" });
  QCOMPARE(fixture.Signals, QStringList());

  // Removing a checked segment announces the smaller selection.
  node->GetSegmentation()->RemoveSegment("a");
  // The selector reacts to the removal by itself: a leaves the stored selection and c stays
  // checked.
  QCOMPARE(fixture.Signals, QStringList({ "selection c" }));
  QCOMPARE(fixture.Selector.selectedSegmentIDs(), QStringList({ "c" }));

  // Leaving multi-selection drops the checked IDs.
  fixture.Selector.setMultiSelection(false);
  fixture.Selector.setMultiSelection(true);
  // The list starts out unchecked again, although c was still held when the mode changed.
  QCOMPARE(fixture.Selector.selectedSegmentIDs(), QStringList());
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidgetTest::callsInTheWrongModeChangeNothing()
{
  Fixture fixture;
  fixture.Selector.setCurrentNode(fixture.segmentation("S", { "a", "b" }));
  fixture.Signals.clear();

  // The whole message is matched, function signature included, so a changed signature or wording
  // has to be changed here too. The expectation is set before the call, and the test fails if the
  // message does not come.
  QTest::ignoreMessage(QtCriticalMsg,
                       "void qKivoSegmentSelectorWidget::setSelectedSegmentIDs(QStringList) : "
                       "Multi-selection is off, use setCurrentSegmentID instead");
  fixture.Selector.setSelectedSegmentIDs({ "b" });
  QTest::ignoreMessage(QtCriticalMsg,
                       "QStringList qKivoSegmentSelectorWidget::selectedSegmentIDs() : "
                       "Multi-selection is off, use currentSegmentID instead");
  // The getter for the other mode logs the message and returns an empty list, while the single
  // choice remains a.
  QCOMPARE(fixture.Selector.selectedSegmentIDs(), QStringList());
  QCOMPARE(fixture.Selector.currentSegmentID(), QString("a"));

  // Turns the roles around: from here on the calls for single selection are the wrong ones.
  fixture.Selector.setMultiSelection(true);
  QTest::ignoreMessage(QtCriticalMsg,
                       "void qKivoSegmentSelectorWidget::setCurrentSegmentID(QString) : "
                       "Multi-selection is on, use setSelectedSegmentIDs instead");
  fixture.Selector.setCurrentSegmentID("b");
  QTest::ignoreMessage(QtCriticalMsg, "QString qKivoSegmentSelectorWidget::currentSegmentID() : "
                                      "Multi-selection is on, use selectedSegmentIDs instead");
  QCOMPARE(fixture.Selector.currentSegmentID(), QString());
  // Covers everything since the list was cleared, so the change of mode is silent too.
  QCOMPARE(fixture.Signals, QStringList());
}

//----------------------------------------------------------------------------
void qKivoSegmentSelectorWidgetTest::layoutSwitchesBetweenRowsAndColumns()
{
  Fixture fixture;
  QLabel* label = fixture.Selector.findChild<QLabel*>("label_Segment");
  // Rows are the default. The test goes to columns and back, to see that each property is
  // restored.
  QVERIFY(!fixture.Selector.horizontalLayout());
  fixture.Selector.setHorizontalLayout(true);
  QVERIFY(fixture.Selector.horizontalLayout());
  // The horizontal layout empties the label.
  QCOMPARE(label->text(), QString());
  // The height policy of the list changes with the layout: Preferred in the horizontal one, Fixed
  // in the other.
  QCOMPARE(fixture.single()->sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
  fixture.Selector.setHorizontalLayout(false);
  QVERIFY(!fixture.Selector.horizontalLayout());
  // Coming back restores the label text, which ends with a space.
  QCOMPARE(label->text(), QString("Segment: "));
  QCOMPARE(fixture.single()->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

// Widgets need a QApplication, which the generated main() creates before the tests run.
QTEST_MAIN(qKivoSegmentSelectorWidgetTest)
#include "qKivoSegmentSelectorWidgetTest.moc"
