/*
 * Drives an axes widget with synthetic clicks, setters and the property system, then checks the
 * chosen axis, the change signal and the painted image. Each case builds its own widget, so
 * nothing carries over between cases. Cases that click first fix the size at 100 x 100 and wait
 * for exposure, then ask the widget where an axis ends.
 */
#include "ctkAxesWidget.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

/// The axes glyph: choosing an axis by clicking its end, automatic reset, labels.
class ctkAxesWidgetTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  // Qt Test pairs a slot ending in _data with the slot of the same name and runs the latter once
  // per row.
  void clickingAnAxisEndChoosesIt_data();
  void clickingAnAxisEndChoosesIt();
  void clicksAwayFromTheEndsChooseNothing();
  void autoResetReturnsToNone();
  void labelsNeedAllSix();
  void currentAxisIsAProperty();
};

void ctkAxesWidgetTest::clickingAnAxisEndChoosesIt_data()
{
  QTest::addColumn<ctkAxesWidget::Axis>("axis");
  QTest::newRow("right") << ctkAxesWidget::Right;
  QTest::newRow("left") << ctkAxesWidget::Left;
  QTest::newRow("superior") << ctkAxesWidget::Superior;
  QTest::newRow("inferior") << ctkAxesWidget::Inferior;
  QTest::newRow("anterior") << ctkAxesWidget::Anterior;
  QTest::newRow("posterior") << ctkAxesWidget::Posterior;
}

void ctkAxesWidgetTest::clickingAnAxisEndChoosesIt()
{
  QFETCH(ctkAxesWidget::Axis, axis);
  ctkAxesWidget widget;
  widget.resize(100, 100);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  QSignalSpy changed(&widget, &ctkAxesWidget::currentAxisChanged);
  // axisEnd() gives a fractional position and toPoint() rounds it, so axisAt() has to accept a
  // point slightly off the exact end.
  const QPoint end = widget.axisEnd(axis).toPoint();
  QCOMPARE(widget.axisAt(end), axis);

  QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, end);
  QCOMPARE(widget.currentAxis(), axis);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(changed.at(0).at(0).value<ctkAxesWidget::Axis>(), axis);

  // The same axis again is no change.
  QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, end + QPoint(1, 1));
  QCOMPARE(changed.count(), 1);
  // The row's tag keeps the pictures apart: axes-right.png, axes-left.png and so on, in the
  // working directory.
  widget.grab().save(QString("axes-%1.png").arg(QTest::currentDataTag()));
}

void ctkAxesWidgetTest::clicksAwayFromTheEndsChooseNothing()
{
  ctkAxesWidget widget;
  widget.resize(100, 100);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  QSignalSpy changed(&widget, &ctkAxesWidget::currentAxisChanged);
  // The centre and two opposite corners of the 100 x 100 widget must lie outside the area of every
  // end.
  for (const QPoint& point : { QPoint(50, 50), QPoint(2, 2), QPoint(97, 97) })
  {
    QCOMPARE(widget.axisAt(point), ctkAxesWidget::None);
    QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, point);
  }
  // Only the left button chooses.
  QTest::mouseClick(&widget, Qt::RightButton, Qt::NoModifier,
                    widget.axisEnd(ctkAxesWidget::Left).toPoint());
  // One count covers all four clicks, since the spy has been listening from before the first.
  QCOMPARE(changed.count(), 0);
  QCOMPARE(widget.currentAxis(), ctkAxesWidget::None);
}

void ctkAxesWidgetTest::autoResetReturnsToNone()
{
  ctkAxesWidget widget;
  widget.setAutoReset(true);
  QVERIFY(widget.autoReset());
  widget.resize(100, 100);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  QSignalSpy changed(&widget, &ctkAxesWidget::currentAxisChanged);
  const QPoint superior = widget.axisEnd(ctkAxesWidget::Superior).toPoint();
  QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, superior);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(changed.at(0).at(0).value<ctkAxesWidget::Axis>(), ctkAxesWidget::Superior);
  // The signal carried Superior although the axis already reads None here; with the count still 1,
  // the reset sent no signal of its own.
  QCOMPARE(widget.currentAxis(), ctkAxesWidget::None);

  // So the same axis can be chosen again.
  QTest::mouseClick(&widget, Qt::LeftButton, Qt::NoModifier, superior);
  QCOMPARE(changed.count(), 2);
  QCOMPARE(changed.at(1).at(0).value<ctkAxesWidget::Axis>(), ctkAxesWidget::Superior);
}

void ctkAxesWidgetTest::labelsNeedAllSix()
{
  ctkAxesWidget widget;
  const QStringList defaults = { "R", "L", "S", "I", "A", "P" };
  QCOMPARE(widget.axesLabels(), defaults);
  widget.resize(100, 100);
  const QImage before = widget.grab().toImage();

  // This must precede the call that warns; the test also fails if the expected warning never
  // arrives.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setAxesLabels.*failed"));
  widget.setAxesLabels({ "1", "2", "3", "4", "5" });
  QCOMPARE(widget.axesLabels(), defaults);
  QCOMPARE(widget.grab().toImage(), before);

  // Seven entries: the first six replace R, L, S, I, A, P in that order and the surplus one is
  // dropped.
  widget.setAxesLabels({ "x", "-x", "z", "-z", "y", "-y", "extra" });
  QCOMPARE(widget.axesLabels(), QStringList({ "x", "-x", "z", "-z", "y", "-y" }));
  QVERIFY(widget.grab().toImage() != before);
}

void ctkAxesWidgetTest::currentAxisIsAProperty()
{
  ctkAxesWidget widget;
  QSignalSpy changed(&widget, SIGNAL(currentAxisChanged(ctkAxesWidget::Axis)));
  // setProperty() returns true only for a declared property that accepts the value, so this also
  // proves the declaration.
  QVERIFY(widget.setProperty("currentAxis", QVariant::fromValue(ctkAxesWidget::Posterior)));
  QCOMPARE(widget.currentAxis(), ctkAxesWidget::Posterior);
  QCOMPARE(changed.count(), 1);
  widget.setCurrentAxisToNone();
  QCOMPARE(widget.property("currentAxis").value<ctkAxesWidget::Axis>(), ctkAxesWidget::None);
  // Unlike the automatic reset, an explicit return to None is signalled.
  QCOMPARE(changed.count(), 2);
}

QTEST_MAIN(ctkAxesWidgetTest)
#include "ctkAxesWidgetTest.moc"
