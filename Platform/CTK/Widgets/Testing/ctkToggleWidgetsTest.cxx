/*
 * Drives three small CTK widgets through Qt Test and checks their state after each change. The
 * private slots run as separate tests that build their own widgets, so they share no state. The
 * group is clicked with mouse events in an exposed window, whereas the arrow test works on a
 * button that is never shown. expandButtonArrow() runs once per row of its _data() slot.
 */
#include "ctkButtonGroup.h"
#include "ctkDynamicSpacer.h"
#include "ctkExpandButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

/// Small widgets that switch between two states: the button group whose checked button can
/// be unchecked, the expand button and the dynamic spacer.
class ctkToggleWidgetsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void buttonGroupAllowsNoneChecked();
  void expandButtonArrow_data();
  void expandButtonArrow();
  void dynamicSpacerSwitchesPolicies();
};

void ctkToggleWidgetsTest::buttonGroupAllowsNoneChecked()
{
  QWidget panel;
  QHBoxLayout* layout = new QHBoxLayout(&panel);
  QToolButton* spin = new QToolButton;
  QToolButton* rock = new QToolButton;
  for (QToolButton* button : { spin, rock })
  {
    button->setCheckable(true);
    layout->addWidget(button);
  }
  // The group is a child of panel as well as a stack object, so it has to be declared after panel:
  // destroyed first, it leaves panel's child list before panel deletes its children.
  ctkButtonGroup group(&panel);
  group.addButton(spin, 1);
  group.addButton(rock, 2);
  QVERIFY(group.exclusive());
  QSignalSpy spinToggled(spin, SIGNAL(toggled(bool)));
  panel.show();
  QVERIFY(QTest::qWaitForWindowExposed(&panel));

  QTest::mouseClick(spin, Qt::LeftButton);
  QCOMPARE(group.checkedId(), 1);
  QTest::mouseClick(rock, Qt::LeftButton);
  QCOMPARE(group.checkedId(), 2);
  QVERIFY(!spin->isChecked());

  // Clicking the checked button unchecks it, leaving none checked.
  QTest::mouseClick(rock, Qt::LeftButton);
  QVERIFY(!rock->isChecked());
  QCOMPARE(group.checkedId(), -1);
  QVERIFY(group.exclusive());

  QTest::mouseClick(spin, Qt::LeftButton);
  spin->click();
  QVERIFY(!spin->isChecked());
  // Counted from the first click: on, off when rock is clicked, on again, off by click().
  // Unchecking rock in between does not touch spin, hence 4.
  QCOMPARE(spinToggled.count(), 4);
  QCOMPARE(spinToggled.last().at(0).toBool(), false);

  // Checked from code, the group stays exclusive.
  spin->setChecked(true);
  rock->setChecked(true);
  QVERIFY(!spin->isChecked());
  QCOMPARE(group.checkedButton(), rock);
}

void ctkToggleWidgetsTest::expandButtonArrow_data()
{
  QTest::addColumn<Qt::Orientation>("orientation");
  QTest::addColumn<bool>("mirror");
  QTest::addColumn<bool>("checked");
  QTest::addColumn<Qt::ArrowType>("arrow");
  QTest::newRow("horizontal points right") << Qt::Horizontal << false << false << Qt::RightArrow;
  QTest::newRow("horizontal without mirror stays right when expanded")
    << Qt::Horizontal << false << true << Qt::RightArrow;
  QTest::newRow("horizontal mirrored points left when expanded")
    << Qt::Horizontal << true << true << Qt::LeftArrow;
  QTest::newRow("horizontal mirrored collapsed points right")
    << Qt::Horizontal << true << false << Qt::RightArrow;
  QTest::newRow("vertical points down") << Qt::Vertical << false << true << Qt::DownArrow;
  QTest::newRow("vertical mirrored points up when expanded")
    << Qt::Vertical << true << true << Qt::UpArrow;
}

void ctkToggleWidgetsTest::expandButtonArrow()
{
  QFETCH(Qt::Orientation, orientation);
  QFETCH(bool, mirror);
  QFETCH(bool, checked);
  QFETCH(Qt::ArrowType, arrow);
  ctkExpandButton button;
  QVERIFY(button.isCheckable());
  QCOMPARE(button.orientation(), Qt::Horizontal);
  QVERIFY(!button.mirrorOnExpand());
  QSignalSpy toggled(&button, SIGNAL(toggled(bool)));
  // Set the way a designer form does: check state first, then the properties.
  button.setChecked(checked);
  button.setProperty("orientation", QVariant::fromValue(orientation));
  button.setProperty("mirrorOnExpand", mirror);
  QCOMPARE(button.arrowType(), arrow);
  // The spy was connected before setChecked(), and a new button starts unchecked, so just the rows
  // with checked true give a signal. Setting the two properties must not add one.
  QCOMPARE(toggled.count(), checked ? 1 : 0);

  // Toggling back and forth gives the other arrow and then this one again.
  button.toggle();
  // Without mirroring both states share one arrow, so there is no other arrow to look for.
  if (mirror)
  {
    QVERIFY(button.arrowType() != arrow);
  }
  button.toggle();
  QCOMPARE(button.arrowType(), arrow);
}

void ctkToggleWidgetsTest::dynamicSpacerSwitchesPolicies()
{
  QWidget bar;
  bar.resize(300, 40);
  QHBoxLayout* layout = new QHBoxLayout(&bar);
  ctkExpandButton* more = new ctkExpandButton;
  more->setMirrorOnExpand(true);
  more->setChecked(true);
  QLabel* label = new QLabel("Red");
  ctkDynamicSpacer* spacer = new ctkDynamicSpacer;
  layout->addWidget(more);
  layout->addWidget(spacer);
  layout->addWidget(label);
  QVERIFY(!spacer->isActive());
  QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);

  const QSizePolicy active(QSizePolicy::Minimum, QSizePolicy::Ignored);
  spacer->setActiveSizePolicy(active);
  // An inactive spacer stores the active policy without applying it; the switch to active below
  // brings it in.
  QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
  spacer->setProperty("active", true);
  QCOMPARE(spacer->sizePolicy(), active);

  const QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Replacing the active policy while the spacer is active has to apply at once, without a second
  // switch.
  spacer->setActiveSizePolicy(expanding);
  QCOMPARE(spacer->sizePolicy(), expanding);
  bar.show();
  QVERIFY(QTest::qWaitForWindowExposed(&bar));
  // Active and expanding, the spacer pushes the label to the right.
  QTRY_VERIFY(label->x() > 150);
  QVERIFY(bar.grab().save("ctkToggleWidgetsTest.png"));

  spacer->setInactive(true);
  QVERIFY(!spacer->isActive());
  QCOMPARE(spacer->sizePolicy(), spacer->inactiveSizePolicy());
  // With the spacer back to its fixed width, the label gets the free space of the 300 pixel bar
  // and so starts near the left. The layout is redone from the event loop, hence the retry.
  QTRY_VERIFY(label->x() < 80);
}

QTEST_MAIN(ctkToggleWidgetsTest)
#include "ctkToggleWidgetsTest.moc"
