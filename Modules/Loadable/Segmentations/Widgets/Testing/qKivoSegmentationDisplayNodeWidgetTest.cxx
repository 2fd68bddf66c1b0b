/*
 * Checks both directions between a settings widget and a segmentation display node: node values
 * fill the controls without being written back, and a changed control writes its setting to the
 * node. Each test builds its own scene and widget and finds the controls by object name. A count
 * of ModifiedEvents shows whether filling the controls wrote anything. The section for a single
 * segment is driven by the selection of a segments table connected to the widget, or by setting a
 * segment ID directly.
 */
#include "qKivoSegmentationDisplayNodeWidget.h"

#include "qKivoSegmentsTableView.h"
#include "qKivoSegmentsTesting.h"
#include "qKivoSortFilterSegmentsProxyModel.h"

#include "ctkSliderWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include <vtkCallbackCommand.h>
#include <vtkPolyData.h>

#include <functional>

namespace
{
/// Counts a VTK object's events of one kind.
struct EventCounter
{
  // The callback gets this object's address as client data, so events are counted in the object
  // that was constructed; a copy would not see them.
  EventCounter(vtkObject* object, unsigned long event)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                               { ++static_cast<EventCounter*>(clientData)->Count; });
    object->AddObserver(event, this->Command);
  }
  int Count = 0;
  vtkNew<vtkCallbackCommand> Command;
};

// The search covers all descendants, so a control may sit in nested group boxes. A wrong name or
// type gives null, and the warning names the missing control before the caller uses the pointer.
template<class T>
T* child(QWidget& widget, const char* name)
{
  T* found = widget.findChild<T*>(name);
  if (!found)
  {
    qWarning() << "no child" << name;
  }
  return found;
}

// The texts keep the order of the combo box, so comparing the result with a list checks the
// sorting as well as the contents.
QStringList items(QComboBox* combo)
{
  QStringList texts;
  for (int i = 0; i < combo->count(); ++i)
  {
    texts << combo->itemText(i);
  }
  return texts;
}

using Display = vtkKivoSegmentationDisplayNode;
using Read = std::function<double(Display*)>;
} // namespace

// Qt Test stores table columns as QVariant, so a function can be a column only once its type is
// declared as a metatype. The macro specializes a Qt template and has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Read)

class qKivoSegmentationDisplayNodeWidgetTest : public QObject
{
  Q_OBJECT

  static QString sectionTitle(qKivoSegmentationDisplayNodeWidget& widget)
  {
    // The title holds the name of the current segment or "none", which lets the tests read from it
    // what the section shows.
    return child<QGroupBox>(widget, "groupBox_SelectedSegment")->title();
  }

private Q_SLOTS:
  void withoutDisplayNodeTheWidgetIsDisabled_data();
  void withoutDisplayNodeTheWidgetIsDisabled();
  void refreshFillsControlsAndWritesNothing();
  void missingRepresentationNamesSelectNothing();
  void eachControlWritesItsSetting_data();
  void eachControlWritesItsSetting();
  void representationListsAreAscending();
  void tableSelectionDrivesTheSelectedSegmentSection();
  void segmentWithoutPropertiesIsReported();
};

void qKivoSegmentationDisplayNodeWidgetTest::withoutDisplayNodeTheWidgetIsDisabled_data()
{
  QTest::addColumn<int>("kind");
  QTest::newRow("new widget") << 0;
  QTest::newRow("null display node") << 1;
  QTest::newRow("segmentation without display node") << 2;
}

void qKivoSegmentationDisplayNodeWidgetTest::withoutDisplayNodeTheWidgetIsDisabled()
{
  QFETCH(int, kind);
  qKivoSegmentsTestingScene scene(1);
  vtkNew<vtkKivoSegmentationNode> bare;
  scene.Scene->AddNode(bare);
  qKivoSegmentationDisplayNodeWidget widget;
  // Kind 0 leaves the widget as constructed. Kind 1 sets a real display node first, so that null
  // has to undo an enabled state and a stored ID. Kind 2 passes a segmentation that is in the
  // scene but was given no display node.
  if (kind == 1)
  {
    widget.setSegmentationDisplayNode(scene.Display);
    widget.setSegmentationDisplayNode(nullptr);
  }
  else if (kind == 2)
  {
    widget.setSegmentationNode(bare);
  }
  QVERIFY(!widget.isEnabled());
  QVERIFY(!widget.segmentationDisplayNode());
  QVERIFY(widget.segmentationDisplayNodeID().isEmpty());
  QVERIFY(!child<QGroupBox>(widget, "groupBox_SelectedSegment")->isEnabled());
  QCOMPARE(sectionTitle(widget), QString("Selected segment: none"));
}

void qKivoSegmentationDisplayNodeWidgetTest::refreshFillsControlsAndWritesNothing()
{
  qKivoSegmentsTestingScene scene(2);
  Display* display = scene.Display;
  // The four opacities all differ (0.3, 0.25, 0.75 and 0.4), so a control filled from the wrong
  // setting is noticed.
  display->SetVisibility(0);
  display->SetOpacity(0.3);
  display->SetVisibility2DFill(false);
  display->SetVisibility2DOutline(true);
  display->SetVisibility3D(0);
  display->SetOpacity2DFill(0.25);
  display->SetOpacity2DOutline(0.75);
  display->SetOpacity3D(0.4);
  // More than the spin box takes: shown as 10, kept as 12.
  display->SetSliceIntersectionThickness(12);

  // Counting starts after the setup above, whose own events would otherwise be included.
  EventCounter modified(display, vtkCommand::ModifiedEvent);
  qKivoSegmentationDisplayNodeWidget widget;
  widget.setSegmentationNode(scene.Node);
  QCOMPARE(widget.segmentationDisplayNode(), display);
  QCOMPARE(widget.segmentationDisplayNodeID(), QString(display->GetID()));
  QVERIFY(widget.isEnabled());
  QVERIFY(!child<QCheckBox>(widget, "checkBox_Visible")->isChecked());
  QCOMPARE(child<ctkSliderWidget>(widget, "SliderWidget_Opacity")->value(), 0.3);
  QVERIFY(!child<QCheckBox>(widget, "checkBox_VisibilitySliceFill")->isChecked());
  QVERIFY(child<QCheckBox>(widget, "checkBox_VisibilitySliceOutline")->isChecked());
  QVERIFY(!child<QCheckBox>(widget, "checkBox_Visibility3D")->isChecked());
  QCOMPARE(child<ctkSliderWidget>(widget, "SliderWidget_OpacitySliceFill")->value(), 0.25);
  QCOMPARE(child<ctkSliderWidget>(widget, "SliderWidget_OpacitySliceOutline")->value(), 0.75);
  QCOMPARE(child<ctkSliderWidget>(widget, "SliderWidget_Opacity3D")->value(), 0.4);
  QCOMPARE(child<QSpinBox>(widget, "spinBox_SliceIntersectionThickness")->value(), 10);

  // A change of the node refills the controls, still writing nothing back.
  display->SetOpacity2DFill(0.6);
  QCOMPARE(child<ctkSliderWidget>(widget, "SliderWidget_OpacitySliceFill")->value(), 0.6);
  // The single event comes from setting the fill opacity to 0.6. Building the widget, filling it
  // and refilling it must add none; writing the limited thickness of 10 back, for example, would
  // raise another and lose the 12.
  QCOMPARE(modified.Count, 1);
  QCOMPARE(display->GetSliceIntersectionThickness(), 12);
  QCOMPARE(display->GetVisibility(), 0);
  // A combo box makes its first item current when it is filled. The names staying empty shows that
  // such a selection does not reach the node.
  QVERIFY(display->GetPreferredDisplayRepresentationName2D().empty());
  QVERIFY(display->GetPreferredDisplayRepresentationName3D().empty());

  // The same node again does not refresh: a control changed behind the widget's back stays.
  QSpinBox* thickness = child<QSpinBox>(widget, "spinBox_SliceIntersectionThickness");
  {
    // Blocking the signal keeps the 5 from being written to the node, so the control and the node
    // now disagree. A refresh would be visible, because it would put the control back to 10.
    const QSignalBlocker blocker(thickness);
    thickness->setValue(5);
  }
  widget.setSegmentationDisplayNode(display);
  QCOMPARE(thickness->value(), 5);
  QCOMPARE(modified.Count, 1);
}

void qKivoSegmentationDisplayNodeWidgetTest::missingRepresentationNamesSelectNothing()
{
  // A representation held by every segment that neither list offers.
  qKivoSegmentsTestingScene scene(2);
  for (const char* id : { "s1", "s2" })
  {
    // An empty poly data object is enough, as only the representation's name and data type matter
    // to the lists.
    vtkNew<vtkPolyData> contour;
    scene.segment(id)->AddRepresentation("Planar contour", contour);
  }
  // The two names are set crosswise: "Planar contour" appears in the 3D list but is preferred for
  // 2D, and "Binary labelmap" belongs to the 2D list but is preferred for 3D. Neither can be found
  // in its own list.
  scene.Display->SetPreferredDisplayRepresentationName2D("Planar contour");
  scene.Display->SetPreferredDisplayRepresentationName3D("Binary labelmap");
  EventCounter modified(scene.Display, vtkCommand::ModifiedEvent);

  qKivoSegmentationDisplayNodeWidget widget;
  widget.setSegmentationNode(scene.Node);
  QComboBox* list3D = child<QComboBox>(widget, "comboBox_DisplayedRepresentation3D");
  QComboBox* list2D = child<QComboBox>(widget, "comboBox_DisplayedRepresentation2D");
  QCOMPARE(items(list3D), QStringList({ "Closed surface", "Planar contour" }));
  QVERIFY(!items(list2D).contains("Planar contour"));
  // An index of -1 means that no entry is selected. Falling back to the first entry would show a
  // representation the node does not have set, and could overwrite the stored name.
  QCOMPARE(list3D->currentIndex(), -1);
  QCOMPARE(list2D->currentIndex(), -1);
  QCOMPARE(modified.Count, 0);
  QCOMPARE(scene.Display->GetPreferredDisplayRepresentationName2D(), std::string("Planar contour"));
  QCOMPARE(scene.Display->GetPreferredDisplayRepresentationName3D(),
           std::string("Binary labelmap"));
}

void qKivoSegmentationDisplayNodeWidgetTest::eachControlWritesItsSetting_data()
{
  // Each row names a control, the value to give it and the getter that must then return that
  // value. The value has to differ from the setting the node starts with, or the comparison would
  // pass without a write. Check boxes expect 0.0 because they start checked and are clicked once.
  QTest::addColumn<QString>("control");
  QTest::addColumn<double>("value");
  QTest::addColumn<Read>("read");
  QTest::newRow("overall visibility click")
    << "checkBox_Visible" << 0.0 << Read([](Display* d) { return d->GetVisibility(); });
  QTest::newRow("slice fill click") << "checkBox_VisibilitySliceFill" << 0.0
                                    << Read([](Display* d) { return d->GetVisibility2DFill(); });
  QTest::newRow("slice outline click")
    << "checkBox_VisibilitySliceOutline" << 0.0
    << Read([](Display* d) { return d->GetVisibility2DOutline(); });
  QTest::newRow("3D click") << "checkBox_Visibility3D" << 0.0
                            << Read([](Display* d) { return d->GetVisibility3D(); });
  QTest::newRow("overall opacity")
    << "SliderWidget_Opacity" << 0.35 << Read([](Display* d) { return d->GetOpacity(); });
  QTest::newRow("slice fill opacity") << "SliderWidget_OpacitySliceFill" << 0.85
                                      << Read([](Display* d) { return d->GetOpacity2DFill(); });
  QTest::newRow("slice outline opacity")
    << "SliderWidget_OpacitySliceOutline" << 0.15
    << Read([](Display* d) { return d->GetOpacity2DOutline(); });
  QTest::newRow("3D opacity") << "SliderWidget_Opacity3D" << 0.65
                              << Read([](Display* d) { return d->GetOpacity3D(); });
  QTest::newRow("thickness") << "spinBox_SliceIntersectionThickness" << 3.0
                             << Read([](Display* d) { return d->GetSliceIntersectionThickness(); });
  // For the combo boxes the value is an index. The 3D list is "Closed surface", "Planar contour",
  // so index 1 selects "Planar contour"; the getter turns that name into 1.0 and any other into
  // 0.0.
  QTest::newRow("3D representation")
    << "comboBox_DisplayedRepresentation3D" << 1.0
    << Read(
         [](Display* d)
         { return d->GetPreferredDisplayRepresentationName3D() == "Planar contour" ? 1.0 : 0.0; });
  // The 2D list is "Binary labelmap", "Closed surface", so index 1 has to store "Closed surface".
  QTest::newRow("2D representation")
    << "comboBox_DisplayedRepresentation2D" << 1.0
    << Read(
         [](Display* d)
         { return d->GetPreferredDisplayRepresentationName2D() == "Closed surface" ? 1.0 : 0.0; });
}

void qKivoSegmentationDisplayNodeWidgetTest::eachControlWritesItsSetting()
{
  QFETCH(QString, control);
  QFETCH(double, value);
  QFETCH(Read, read);
  qKivoSegmentsTestingScene scene(1);
  vtkNew<vtkPolyData> contour;
  // The added contour gives the 3D list its second entry; without it index 1 would not exist.
  scene.segment("s1")->AddRepresentation("Planar contour", contour);
  qKivoSegmentationDisplayNodeWidget widget;
  widget.setSegmentationNode(scene.Node);
  widget.resize(400, 400);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));

  QWidget* found = widget.findChild<QWidget*>(control);
  QVERIFY(found);
  if (QCheckBox* box = qobject_cast<QCheckBox*>(found))
  {
    // The click toggles the box, so it yields the expected 0.0 only from a checked start.
    QVERIFY(box->isChecked());
    QWidget* parent = box->parentWidget();
    // A box within an unchecked group box cannot be clicked, so each group box between it and the
    // widget is checked first.
    while (parent && parent != &widget)
    {
      if (auto group = qobject_cast<QGroupBox*>(parent))
      {
        group->setChecked(true);
      }
      parent = parent->parentWidget();
    }
    // Showing the contents of a group may take a pass of the event loop, so this retries while
    // events are processed.
    QTRY_VERIFY(box->isVisible());
    // The click goes near the left end, where the indicator is: a box 20 pixels high is clicked at
    // (10, 10). The centre of a wide box may lie beyond its label, where a click does not toggle
    // it.
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                      QPoint(box->height() / 2, box->height() / 2));
  }
  else if (auto slider = qobject_cast<ctkSliderWidget*>(found))
  {
    // Setting the value in code emits the same change signal as dragging, which is enough to test
    // the write.
    slider->setValue(value);
  }
  else if (auto spin = qobject_cast<QSpinBox*>(found))
  {
    spin->setValue(int(value));
  }
  else if (auto combo = qobject_cast<QComboBox*>(found))
  {
    combo->setCurrentIndex(int(value));
  }
  QCOMPARE(read(scene.Display), value);
}

void qKivoSegmentationDisplayNodeWidgetTest::representationListsAreAscending()
{
  qKivoSegmentsTestingScene scene(1);
  vtkNew<vtkPolyData> contour;
  // This name sorts before "Closed surface", so a list that merely appended it would fail the
  // comparison.
  scene.segment("s1")->AddRepresentation("A outline", contour);
  qKivoSegmentationDisplayNodeWidget widget;
  widget.setSegmentationNode(scene.Node);
  // 3D: poly data representations; 2D: every one the converter knows, held or not.
  QCOMPARE(items(child<QComboBox>(widget, "comboBox_DisplayedRepresentation3D")),
           QStringList({ "A outline", "Closed surface" }));
  QCOMPARE(items(child<QComboBox>(widget, "comboBox_DisplayedRepresentation2D")),
           QStringList({ "Binary labelmap", "Closed surface" }));
}

void qKivoSegmentationDisplayNodeWidgetTest::tableSelectionDrivesTheSelectedSegmentSection()
{
  qKivoSegmentsTestingScene scene(3);
  // All three segments start with the same properties, so a write that reaches s1 or s3 by mistake
  // shows up later as a difference from this object.
  Display::SegmentDisplayProperties properties;
  properties.Opacity2DFill = 0.4;
  for (const char* id : { "s1", "s2", "s3" })
  {
    scene.Display->SetSegmentDisplayProperties(id, properties);
  }
  qKivoSegmentsTableView table;
  table.setKivoScene(scene.Scene);
  table.setSegmentationNode(scene.Node);
  qKivoSegmentationDisplayNodeWidget widget;
  widget.setSegmentationNode(scene.Node);
  // The slot depends on who sends the signal, so the table itself has to be connected; a direct
  // call is ignored, as checked further down.
  QObject::connect(&table, &qKivoSegmentsTableView::selectionChanged, &widget,
                   &qKivoSegmentationDisplayNodeWidget::onSegmentSelectionChanged);
  table.resize(400, 300);
  table.show();
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&table));
  QVERIFY(QTest::qWaitForWindowExposed(&widget));

  // The index belongs to the sorting and filtering model, which is the one the view shows, so it
  // can be passed to visualRect().
  const QModelIndex index = table.sortFilterProxyModel()->indexFromSegmentID("s2", 3);
  QTableView* view = table.tableWidget();
  // The viewport receives the click because visualRect() gives viewport coordinates.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                    view->visualRect(index).center());
  QCOMPARE(widget.currentSegmentID(), QString("s2"));
  QCOMPARE(sectionTitle(widget), QString("Selected segment: Segment 2"));
  QVERIFY(child<QGroupBox>(widget, "groupBox_SelectedSegment")->isEnabled());
  QCOMPARE(child<ctkSliderWidget>(widget, "SliderWidget_OpacitySliceFill_SelectedSegment")->value(),
           0.4);

  // The six per-segment controls write that segment only.
  child<QCheckBox>(widget, "checkBox_VisibilitySliceFill_SelectedSegment")->setChecked(false);
  child<QCheckBox>(widget, "checkBox_VisibilitySliceOutline_SelectedSegment")->setChecked(false);
  child<QCheckBox>(widget, "checkBox_Visibility3D_SelectedSegment")->setChecked(false);
  child<ctkSliderWidget>(widget, "SliderWidget_OpacitySliceFill_SelectedSegment")->setValue(0.2);
  child<ctkSliderWidget>(widget, "SliderWidget_OpacitySliceOutline_SelectedSegment")->setValue(0.3);
  child<ctkSliderWidget>(widget, "SliderWidget_Opacity3D_SelectedSegment")->setValue(0.6);
  Display::SegmentDisplayProperties written;
  // The properties are read back from the node, so the checks below cover what was stored and not
  // merely what the controls show.
  QVERIFY(scene.Display->GetSegmentDisplayProperties("s2", written));
  QVERIFY(!written.Visible2DFill && !written.Visible2DOutline && !written.Visible3D);
  QCOMPARE(written.Opacity2DFill, 0.2);
  QCOMPARE(written.Opacity2DOutline, 0.3);
  QCOMPARE(written.Opacity3D, 0.6);
  for (const char* other : { "s1", "s3" })
  {
    Display::SegmentDisplayProperties kept;
    QVERIFY(scene.Display->GetSegmentDisplayProperties(other, kept));
    // The segment ID serves as the failure message, telling which of the two segments was changed.
    QVERIFY2(kept == properties, other);
  }

  // A sender that is not a segments table changes nothing; an empty selection clears.
  QMetaObject::invokeMethod(&widget, "onSegmentSelectionChanged",
                            Q_ARG(QItemSelection, QItemSelection()),
                            Q_ARG(QItemSelection, QItemSelection()));
  // The direct call has no sending table, so s2 stays current even though the selection passed is
  // empty.
  QCOMPARE(widget.currentSegmentID(), QString("s2"));
  table.clearSelection();
  QCOMPARE(widget.currentSegmentID(), QString());
  QCOMPARE(sectionTitle(widget), QString("Selected segment: none"));
  QVERIFY(!child<QGroupBox>(widget, "groupBox_SelectedSegment")->isEnabled());

  // Without a current segment the per-segment controls write nothing.
  child<ctkSliderWidget>(widget, "SliderWidget_Opacity3D_SelectedSegment")->setValue(0.9);
  // Reading the properties again matters here: the control now shows 0.9, while the node must
  // still hold the 0.6 written when s2 was current.
  QVERIFY(scene.Display->GetSegmentDisplayProperties("s2", written));
  QCOMPARE(written.Opacity3D, 0.6);
}

void qKivoSegmentationDisplayNodeWidgetTest::segmentWithoutPropertiesIsReported()
{
  qKivoSegmentsTestingScene scene(1);
  qKivoSegmentationDisplayNodeWidget widget;
  widget.setSegmentationNode(scene.Node);
  // The expected message has to be announced before the call that prints it. The text must match
  // exactly, and the test fails if the message never comes.
  QTest::ignoreMessage(QtCriticalMsg,
                       "void qKivoSegmentationDisplayNodeWidget::updateSelectedSegmentSection(): "
                       "No display properties found for segment ID nowhere");
  widget.setCurrentSegmentID("nowhere");
  QCOMPARE(widget.currentSegmentID(), QString("nowhere"));
  // An ID without properties is still kept and enables the section, unlike an empty ID; the title
  // falls back to "none".
  QVERIFY(child<QGroupBox>(widget, "groupBox_SelectedSegment")->isEnabled());
  QCOMPARE(sectionTitle(widget), QString("Selected segment: none"));
}

QTEST_MAIN(qKivoSegmentationDisplayNodeWidgetTest)
#include "qKivoSegmentationDisplayNodeWidgetTest.moc"
