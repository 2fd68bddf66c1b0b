/*
 * Drives spin boxes, sliders, range editors and pop-ups both from code and through their inner Qt
 * widgets, which play the part of the user. The tests hold them to common rules: a value is
 * clamped to its range, rounded where the editor has decimals, and announced once per real change,
 * while the parts of a combined widget follow whichever part moved. With a value proxy an editor
 * keeps its own value and shows a converted one. Pop-up tests place the cursor, send Enter or
 * Leave events by hand and then poll or wait, since automatic opening and closing take time.
 */
#include "ctkCoordinatesWidget.h"
#include "ctkDoubleRangeSlider.h"
#include "ctkDoubleSlider.h"
#include "ctkDoubleSpinBox.h"
#include "ctkLinearValueProxy.h"
#include "ctkPopupWidget.h"
#include "ctkRangeSlider.h"
#include "ctkRangeWidget.h"
#include "ctkSliderWidget.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVBoxLayout>

#include <cfloat>

/// Spin boxes, sliders, slider widgets, coordinates and range editors.
class ctkNumericEditorsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void spinBoxDefaults();
  void spinBoxStoresClampedRoundedValue_data();
  void spinBoxStoresClampedRoundedValue();
  void spinBoxSignalsOncePerRealChange();
  void spinBoxTypingChangesTheValue();
  void spinBoxShowsProxiedValueAndKeepsItsOwn_data();
  void spinBoxShowsProxiedValueAndKeepsItsOwn();
  void spinBoxProxyChangeOnlyRefreshesTheDisplay();
  void spinBoxDecimalsByShortcuts_data();
  void spinBoxDecimalsByShortcuts();
  void spinBoxDecimalsByKey();

  void doubleSliderKeepsTheValueAsSet();
  void doubleSliderHandlesHugeRanges();
  void doubleSliderWithoutTrackingCommitsOnRelease();

  void sliderWidgetKeepsItsPartsInStep();
  void sliderWidgetWithoutTrackingReportsChangingValues();
  void sliderWidgetPartsWorkAnywhereInTheTree();
  void sliderWidgetScalesBothPartsWithAProxy();
  void sliderWidgetSynchronizesSiblingDecimals();
  void sliderWidgetPopupSliderOpensUnderTheSpinBox();

  void coordinatesSignalOncePerChange();
  void coordinatesFromTextAndDimension();
  void coordinatesNormalized();

  void rangeSliderOrdersAndClampsValues();
  void rangeSliderDragsHandlesAndSpan();
  void rangeSliderAsksSubclassesForHandleLooks();
  void doubleRangeSliderKeepsExactValues();
  void rangeWidgetKeepsPartsInStep();
  void rangeWidgetLayoutAndReplacedSlider();

  void popupShowsOnEnterAndHidesAfterLeaving();
  void popupPinnedStaysOpen();
  void popupInactiveHasNoAutomaticBehaviour();
};

namespace
{
// Imitates a handle held by the mouse. The slider must be down before its position changes, as
// QAbstractSlider emits sliderMoved() only in that state, and without tracking a position set this
// way does not become the value. The handle stays down on return; the caller releases it with
// setSliderDown(false).
void pressSliderAt(QSlider* slider, int position)
{
  slider->setSliderDown(true);
  slider->setSliderPosition(position);
}

/// A move with the left button held (QTest's move does not carry buttons to widgets).
void dragTo(QWidget* widget, const QPoint& pos)
{
  // A move is caused by no button, hence Qt::NoButton first; the held left button belongs in the
  // second argument, the state.
  QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &move);
}

// Asks the style where it would draw a handle for the given value and returns the centre in widget
// coordinates. The option has to describe the slider as it is painted, or a press at this point
// would miss the handle.
QPoint handleCenter(ctkRangeSlider* slider, int value)
{
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = value;
  option.sliderValue = value;
  // A horizontal slider runs backwards when exactly one of inverted appearance and right-to-left
  // layout holds, since the two cancel out. A vertical one has its minimum at the bottom unless
  // inverted, while styles count from the top, so its normal case is upside down.
  option.upsideDown =
    slider->orientation() == Qt::Horizontal
      ? slider->invertedAppearance() != (slider->layoutDirection() == Qt::RightToLeft)
      : !slider->invertedAppearance();
  return slider->style()
    ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
    .center();
}
} // namespace

void ctkNumericEditorsTest::spinBoxDefaults()
{
  ctkDoubleSpinBox spinBox;
  QCOMPARE(spinBox.minimum(), 0.);
  QCOMPARE(spinBox.maximum(), 99.99);
  QCOMPARE(spinBox.decimals(), 2);
  QCOMPARE(spinBox.singleStep(), 1.);
  QCOMPARE(spinBox.value(), 0.);
  QCOMPARE(spinBox.spinBox()->text(), QString("0.00"));
}

void ctkNumericEditorsTest::spinBoxStoresClampedRoundedValue_data()
{
  QTest::addColumn<int>("decimals");
  QTest::addColumn<double>("minimum");
  QTest::addColumn<double>("maximum");
  QTest::addColumn<double>("input");
  QTest::addColumn<double>("expected");
  QTest::newRow("rounded to two decimals") << 2 << 0. << 100. << 1.2345 << 1.23;
  QTest::newRow("rounded to no decimals") << 0 << 0. << 100. << 2.7 << 3.;
  QTest::newRow("clamped to the maximum") << 2 << 0. << 100. << 150. << 100.;
  QTest::newRow("clamped to the minimum") << 3 << -1. << 1. << -7.5 << -1.;
  // Neither clamping nor rounding may overflow or alter a number of this size.
  QTest::newRow("huge range keeps huge values") << 2 << -DBL_MAX << DBL_MAX << 1e300 << 1e300;
  // The float nearest to 1e38 is not the double 1e38, so bound and expectation are converted in
  // the same way to match exactly.
  QTest::newRow("single precision bound") << 1 << 1. << double(1e38f) << 5e38 << double(1e38f);
}

void ctkNumericEditorsTest::spinBoxStoresClampedRoundedValue()
{
  QFETCH(int, decimals);
  QFETCH(double, minimum);
  QFETCH(double, maximum);
  QFETCH(double, input);
  QFETCH(double, expected);
  ctkDoubleSpinBox spinBox;
  spinBox.setDecimals(decimals);
  spinBox.setRange(minimum, maximum);
  // Decimals and range are in place first, because both decide what setValue() stores.
  spinBox.setValue(input);
  QCOMPARE(spinBox.value(), expected);
}

void ctkNumericEditorsTest::spinBoxSignalsOncePerRealChange()
{
  ctkDoubleSpinBox spinBox;
  spinBox.setRange(0., 10.);
  QSignalSpy spy(&spinBox, SIGNAL(valueChanged(double)));
  spinBox.setValue(5.);
  spinBox.setValue(5.);
  // At 2 decimals 5.001 becomes 5.00, the value already held.
  spinBox.setValue(5.001); // rounds to what is stored
  QCOMPARE(spy.count(), 1);
  spinBox.setRange(0., 3.); // clamps the value
  QCOMPARE(spy.count(), 2);
  QCOMPARE(spy.last().at(0).toDouble(), 3.);
  spinBox.setRange(0., 20.); // value stays
  spinBox.setSingleStep(0.5);
  QCOMPARE(spy.count(), 2);
  spinBox.setDecimals(0);
  // With 0 decimals the 3 stays 3, and 3.4 rounds back to it, so neither call signals.
  spinBox.setValue(3.4);
  QCOMPARE(spy.count(), 2);
}

void ctkNumericEditorsTest::spinBoxTypingChangesTheValue()
{
  ctkDoubleSpinBox spinBox;
  spinBox.setRange(0., 100.);
  QSignalSpy spy(&spinBox, SIGNAL(valueChanged(double)));
  // The selection makes the first digit replace "0.00" instead of being inserted into it.
  spinBox.spinBox()->selectAll();
  QTest::keyClicks(spinBox.spinBox(), "12.5");
  QCOMPARE(spinBox.value(), 12.5);
  // 1, 12, 12.5: "12." is no new value.
  QCOMPARE(spy.count(), 3);
  // One step up adds the default single step of 1 to 12.5.
  QTest::keyClick(spinBox.spinBox(), Qt::Key_Up);
  QCOMPARE(spinBox.value(), 13.5);
}

void ctkNumericEditorsTest::spinBoxShowsProxiedValueAndKeepsItsOwn_data()
{
  QTest::addColumn<double>("coefficient");
  QTest::addColumn<double>("offset");
  QTest::addColumn<double>("value");
  QTest::addColumn<double>("displayed");
  // The shown number is coefficient * value + offset: 1000 * 1.5 + 0 = 1500, and in the last row
  // -2 * 3 + 10 = 4.
  QTest::newRow("millimetres shown as micrometres") << 1000. << 0. << 1.5 << 1500.;
  QTest::newRow("offset only") << 1. << -273.15 << 300. << 26.85;
  QTest::newRow("negative coefficient") << -2. << 10. << 3. << 4.;
}

void ctkNumericEditorsTest::spinBoxShowsProxiedValueAndKeepsItsOwn()
{
  QFETCH(double, coefficient);
  QFETCH(double, offset);
  QFETCH(double, value);
  QFETCH(double, displayed);
  ctkLinearValueProxy proxy;
  proxy.setCoefficient(coefficient);
  proxy.setOffset(offset);
  ctkDoubleSpinBox spinBox;
  spinBox.setRange(-1000., 1000.);
  spinBox.setValueProxy(&proxy);
  spinBox.setValue(value);
  QCOMPARE(spinBox.value(), value);
  QCOMPARE(spinBox.displayedValue(), displayed);

  // What the user types is converted back.
  QSignalSpy spy(&spinBox, SIGNAL(valueChanged(double)));
  // Adding one coefficient on the display side equals adding 1 to the value: 1500 + 1000 = 2500
  // converts back to 2.5.
  spinBox.spinBox()->setValue(displayed + coefficient);
  QCOMPARE(spy.count(), 1);
  // The way back through offset and coefficient may lose the last digits, hence a tolerance
  // instead of an exact comparison.
  QVERIFY(qAbs(spinBox.value() - (value + 1.)) < 1e-9);
}

void ctkNumericEditorsTest::spinBoxProxyChangeOnlyRefreshesTheDisplay()
{
  ctkLinearValueProxy proxy;
  proxy.setCoefficient(1000.);
  ctkDoubleSpinBox spinBox;
  spinBox.setRange(0., 10.);
  spinBox.setValueProxy(&proxy);
  spinBox.setValue(2.5);
  // The inner spin box works in shown units, so its maximum is 10 * 1000.
  QCOMPARE(spinBox.spinBox()->maximum(), 10000.);
  QSignalSpy spy(&spinBox, SIGNAL(valueChanged(double)));
  // Changing the coefficient must convert value and range again, 2.5 * 10 = 25 and 10 * 10 = 100,
  // without touching the stored 2.5 or signalling.
  proxy.setCoefficient(10.);
  QCOMPARE(spinBox.displayedValue(), 25.);
  QCOMPARE(spinBox.spinBox()->maximum(), 100.);
  QCOMPARE(spinBox.value(), 2.5);
  QCOMPARE(spy.count(), 0);
  {
    // This proxy is destroyed at the end of the block while still attached. The spin box must then
    // forget it and show its plain value; it does not return to the first proxy.
    ctkLinearValueProxy shortLived;
    shortLived.setCoefficient(3.);
    spinBox.setValueProxy(&shortLived);
    QCOMPARE(spinBox.displayedValue(), 7.5);
  }
  QCOMPARE(spinBox.valueProxy(), static_cast<ctkValueProxy*>(nullptr));
  QCOMPARE(spinBox.displayedValue(), 2.5);
}

void ctkNumericEditorsTest::spinBoxDecimalsByShortcuts_data()
{
  QTest::addColumn<int>("options");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("expectedDecimals");
  // The options are given as plain numbers and cast in the test, so the rows depend on the numeric
  // values of the flags.
  QTest::newRow("ctrl plus adds a decimal") << 0x01 << int(Qt::Key_Plus) << 3;
  QTest::newRow("ctrl minus removes a decimal") << 0x01 << int(Qt::Key_Minus) << 1;
  QTest::newRow("fixed decimals ignore shortcuts") << 0x00 << int(Qt::Key_Plus) << 2;
  QTest::newRow("decimals as max refuse more") << 0x21 << int(Qt::Key_Plus) << 2;
  QTest::newRow("decimals as min refuse fewer") << 0x41 << int(Qt::Key_Minus) << 2;
  QTest::newRow("decimals as min allow more") << 0x43 << int(Qt::Key_Plus) << 3;
}

void ctkNumericEditorsTest::spinBoxDecimalsByShortcuts()
{
  QFETCH(int, options);
  QFETCH(int, key);
  QFETCH(int, expectedDecimals);
  ctkDoubleSpinBox spinBox;
  spinBox.setDecimalsOption(ctkDoubleSpinBox::DecimalsOptions(options));
  spinBox.setValue(1.25);
  QSignalSpy spy(&spinBox, SIGNAL(decimalsChanged(int)));
  // The key goes to the inner spin box, which is the widget a user would be typing in.
  QTest::keyClick(spinBox.spinBox(), Qt::Key(key), Qt::ControlModifier);
  QCOMPARE(spinBox.decimals(), expectedDecimals);
  // A new spin box has 2 decimals, so an expected 2 means the shortcut was refused and no signal
  // may come.
  QCOMPARE(spy.count(), expectedDecimals == 2 ? 0 : 1);
  QCOMPARE(spinBox.spinBox()->decimals(), expectedDecimals);
}

void ctkNumericEditorsTest::spinBoxDecimalsByKey()
{
  ctkDoubleSpinBox spinBox;
  spinBox.setDecimalsOption(ctkDoubleSpinBox::DecimalsByKey);
  spinBox.setSuffix(" mm");
  spinBox.setValue(1.23);
  // The text is "1.23 mm", so position 4 lies between the last digit and the suffix.
  spinBox.lineEdit()->setCursorPosition(4); // after "1.23"
  QTest::keyClick(spinBox.spinBox(), Qt::Key_4);
  // The typed 4 is a third decimal: the option raises the decimals from 2 to 3 so that 1.234 fits.
  QCOMPARE(spinBox.decimals(), 3);
  QCOMPARE(spinBox.value(), 1.234);
  QCOMPARE(spinBox.text(), QString("1.234 mm"));

  // Without the option the digit does not fit and nothing changes.
  ctkDoubleSpinBox fixed;
  fixed.setDecimalsOption(ctkDoubleSpinBox::FixedDecimals);
  fixed.setValue(1.23);
  fixed.lineEdit()->setCursorPosition(4);
  QTest::keyClick(fixed.spinBox(), Qt::Key_4);
  QCOMPARE(fixed.decimals(), 2);
  QCOMPARE(fixed.value(), 1.23);
}

void ctkNumericEditorsTest::doubleSliderKeepsTheValueAsSet()
{
  ctkDoubleSlider slider;
  QCOMPARE(slider.minimum(), 0.);
  QCOMPARE(slider.maximum(), 99.);
  QCOMPARE(slider.pageStep(), 10.);
  slider.setRange(0., 1.);
  slider.setSingleStep(0.1);
  QSignalSpy valueSpy(&slider, SIGNAL(valueChanged(double)));
  QSignalSpy rangeSpy(&slider, SIGNAL(rangeChanged(double, double)));
  slider.setValue(0.35);
  QCOMPARE(slider.value(), 0.35);
  // The inner slider counts whole steps: a range of 1 in steps of 0.1 gives 10.
  QCOMPARE(slider.slider()->maximum(), 10);
  // 0.35 lies 3.5 steps along, and floating point may tip the rounding either way. The handle is
  // therefore approximate, while value() stays exactly 0.35.
  QVERIFY(slider.slider()->value() == 3 || slider.slider()->value() == 4);
  slider.setValue(0.35);
  QCOMPARE(valueSpy.count(), 1);

  // A step on the handle moves on the step grid.
  slider.slider()->setValue(7);
  QCOMPARE(slider.value(), 0.7);
  QCOMPARE(valueSpy.count(), 2);

  slider.setRange(0., 0.5);
  QCOMPARE(rangeSpy.count(), 1);
  // The new maximum of 0.5 pulls 0.7 down, which counts as a third change of value beside the
  // range signal.
  QCOMPARE(slider.value(), 0.5);
  QCOMPARE(valueSpy.count(), 3);
  slider.setValue(-3.);
  QCOMPARE(slider.value(), 0.);
}

void ctkNumericEditorsTest::doubleSliderHandlesHugeRanges()
{
  ctkDoubleSlider slider;
  // The width of this range is twice DBL_MAX, more than a double can hold, so a plain maximum
  // minus minimum would be infinite.
  slider.setRange(-DBL_MAX, DBL_MAX);
  slider.setValue(0.);
  QCOMPARE(slider.value(), 0.);
  const int middle = slider.slider()->maximum() / 2;
  // Zero is the middle of the range. The integer position may be off by one through rounding.
  QVERIFY(qAbs(slider.slider()->value() - middle) <= 1);
  slider.slider()->setValue(slider.slider()->maximum());
  // The last handle position must map to the maximum itself, without overflow or rounding error.
  QCOMPARE(slider.value(), DBL_MAX);
  slider.setValue(1e308);
  // The value is kept as given, however coarse the integer positions are over such a range.
  QCOMPARE(slider.value(), 1e308);
}

void ctkNumericEditorsTest::doubleSliderWithoutTrackingCommitsOnRelease()
{
  ctkDoubleSlider slider;
  slider.setTracking(false);
  QSignalSpy valueSpy(&slider, SIGNAL(valueChanged(double)));
  QSignalSpy movedSpy(&slider, SIGNAL(sliderMoved(double)));
  pressSliderAt(slider.slider(), 40);
  QCOMPARE(movedSpy.count(), 1);
  QCOMPARE(movedSpy.last().at(0).toDouble(), 40.);
  QCOMPARE(slider.sliderPosition(), 40.);
  // Until the release the position runs ahead: it reads 40 while the value is still 0.
  QCOMPARE(slider.value(), 0.);
  QCOMPARE(valueSpy.count(), 0);
  // Letting go turns the pending position into the value and causes the single valueChanged().
  slider.slider()->setSliderDown(false);
  QCOMPARE(valueSpy.count(), 1);
  QCOMPARE(slider.value(), 40.);
}

void ctkNumericEditorsTest::sliderWidgetKeepsItsPartsInStep()
{
  ctkSliderWidget widget;
  QCOMPARE(widget.minimum(), 0.);
  QCOMPARE(widget.maximum(), 99.);
  QCOMPARE(widget.decimals(), 2);
  QCOMPARE(widget.pageStep(), 10.);
  QSignalSpy spy(&widget, SIGNAL(valueChanged(double)));
  widget.setValue(42.128);
  // The value is rounded to 2 decimals before it reaches the parts, so spin box and slider both
  // hold 42.13 and one signal covers them.
  QCOMPARE(widget.value(), 42.13);
  QCOMPARE(widget.spinBox()->value(), 42.13);
  QCOMPARE(widget.slider()->value(), 42.13);
  QCOMPARE(spy.count(), 1);

  // The user types in the spin box: the slider follows.
  widget.spinBox()->spinBox()->setValue(10.5);
  QCOMPARE(widget.value(), 10.5);
  QCOMPARE(widget.slider()->value(), 10.5);
  QCOMPARE(spy.count(), 2);

  // The user moves the slider: the spin box follows, rounded.
  widget.setDecimals(0);
  // Dropping the decimals rounds 10.5 to 11, a change of value and so a third signal.
  QCOMPARE(widget.value(), 11.);
  QCOMPARE(spy.count(), 3);
  widget.slider()->slider()->setValue(60);
  QCOMPARE(widget.spinBox()->value(), 60.);
  QCOMPARE(spy.count(), 4);

  widget.setRange(0., 20.);
  // The new range clamps 60 to 20, and the parts take over the range as well.
  QCOMPARE(widget.value(), 20.);
  QCOMPARE(widget.slider()->maximum(), 20.);
  QCOMPARE(spy.count(), 5);
  widget.reset();
  QCOMPARE(widget.value(), 0.);
}

void ctkNumericEditorsTest::sliderWidgetWithoutTrackingReportsChangingValues()
{
  ctkSliderWidget widget;
  widget.setTracking(false);
  QSignalSpy changed(&widget, SIGNAL(valueChanged(double)));
  QSignalSpy changing(&widget, SIGNAL(valueIsChanging(double)));
  pressSliderAt(widget.slider()->slider(), 30);
  pressSliderAt(widget.slider()->slider(), 35);
  // The second call finds the handle already down and just moves it, so two positions give two
  // reports, while the value waits for the release.
  QCOMPARE(changing.count(), 2);
  QCOMPARE(changing.last().at(0).toDouble(), 35.);
  QCOMPARE(changed.count(), 0);
  QCOMPARE(widget.value(), 0.);
  widget.slider()->slider()->setSliderDown(false);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(widget.value(), 35.);
}

void ctkNumericEditorsTest::sliderWidgetPartsWorkAnywhereInTheTree()
{
  // Declared first and therefore destroyed last: the parts, now its children, still exist while
  // the slider widget is being destroyed.
  QWidget elsewhere;
  ctkSliderWidget widget;
  // The widget must find its parts by its own pointers and connections, not by looking among its
  // children.
  widget.slider()->setParent(&elsewhere);
  widget.spinBox()->setParent(&elsewhere);
  widget.setValue(12.);
  QCOMPARE(widget.slider()->value(), 12.);
  widget.slider()->slider()->setValue(50);
  QCOMPARE(widget.value(), 50.);
  QCOMPARE(widget.spinBox()->value(), 50.);
}

void ctkNumericEditorsTest::sliderWidgetScalesBothPartsWithAProxy()
{
  ctkLinearValueProxy proxy;
  proxy.setCoefficient(10.);
  ctkSliderWidget widget;
  widget.setRange(0., 10.);
  widget.setValueProxy(&proxy);
  widget.setValue(5.);
  // The slider part works in shown units, 10 * 10 = 100. The spin box has the proxy itself, so its
  // shown number is read with displayedValue().
  QCOMPARE(widget.slider()->maximum(), 100.);
  QCOMPARE(widget.slider()->value(), 50.);
  QCOMPARE(widget.spinBox()->displayedValue(), 50.);
  widget.slider()->slider()->setValue(80);
  // Position 80 is converted back: 80 / 10 = 8.
  QCOMPARE(widget.value(), 8.);
  proxy.setOffset(1.);
  // The new offset moves the slider to 8 * 10 + 1 = 81. The widget's own value must not follow it.
  QCOMPARE(widget.slider()->value(), 81.);
  QCOMPARE(widget.value(), 8.);
}

void ctkNumericEditorsTest::sliderWidgetSynchronizesSiblingDecimals()
{
  QWidget parent;
  ctkSliderWidget first(&parent);
  ctkSliderWidget second(&parent);
  ctkSliderWidget independent(&parent);
  first.setSynchronizeSiblings(ctkSliderWidget::SynchronizeDecimals);
  second.setSynchronizeSiblings(ctkSliderWidget::SynchronizeDecimals);
  // The first change travels from first to second and the later one back, so neither sibling
  // leads. The third widget did not ask for synchronization and keeps its 2 decimals.
  first.setDecimals(4);
  QCOMPARE(second.decimals(), 4);
  QCOMPARE(independent.decimals(), 2);
  second.setDecimals(1);
  QCOMPARE(first.decimals(), 1);
}

void ctkNumericEditorsTest::sliderWidgetPopupSliderOpensUnderTheSpinBox()
{
  QWidget window;
  window.resize(300, 200);
  ctkSliderWidget* widget = new ctkSliderWidget(&window);
  widget->setGeometry(10, 10, 200, 30);
  widget->setPopupSlider(true);
  QVERIFY(widget->popup());
  // The slider is moved into the pop-up, so the widget itself keeps the spin box alone on view.
  QCOMPARE(widget->slider()->parentWidget(), static_cast<QWidget*>(widget->popup()));
  QVERIFY(widget->popup()->layout());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // The cursor is moved as well as the event sent, so that the real pointer position agrees with
  // the Enter event.
  QCursor::setPos(widget->spinBox()->mapToGlobal(widget->spinBox()->rect().center()));
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(widget->spinBox(), &enter);
  QTRY_VERIFY(widget->popup()->isOpen());
  const QRect spinBox(widget->spinBox()->mapToGlobal(QPoint(0, 0)), widget->spinBox()->size());
  // QRect::bottom() is the last row inside the rectangle, so the first row below the spin box is
  // bottom() + 1.
  QCOMPARE(widget->popup()->geometry().top(), spinBox.bottom() + 1);
  QCOMPARE(widget->popup()->geometry().left(), spinBox.left());

  // Switching the mode off has to return the slider to the widget and remove the pop-up.
  widget->setPopupSlider(false);
  QVERIFY(!widget->popup());
  QCOMPARE(widget->slider()->parentWidget(), static_cast<QWidget*>(widget));
}

void ctkNumericEditorsTest::coordinatesSignalOncePerChange()
{
  ctkCoordinatesWidget widget;
  QCOMPARE(widget.dimension(), 3);
  QList<QVector<double>> received;
  connect(&widget, &ctkCoordinatesWidget::coordinatesChanged,
          [&](double* coordinates) {
            // The signal passes a pointer, so the numbers are copied right away; a kept pointer
            // would show later contents.
            received << QVector<double>{ coordinates[0], coordinates[1], coordinates[2] };
          });
  widget.setCoordinates(1., 2.5, -3.);
  widget.setCoordinates(1., 2.5, -3.);
  // Three coordinates set together make one signal, and the identical second call makes none.
  QCOMPARE(received.size(), 1);
  QCOMPARE(received.last(), QVector<double>({ 1., 2.5, -3. }));
  QCOMPARE(widget.coordinates()[1], 2.5);

  // The user edits one coordinate.
  widget.spinBox(2)->spinBox()->setValue(4.);
  QCOMPARE(received.size(), 2);
  QCOMPARE(received.last(), QVector<double>({ 1., 2.5, 4. }));

  // Rounding to fewer decimals is one change.
  widget.setDecimals(0);
  QCOMPARE(received.size(), 3);
  // At 0 decimals 2.5 becomes 3, while 1 and 4 are already whole.
  QCOMPARE(widget.coordinatesAsString(), QString("1,3,4"));
}

void ctkNumericEditorsTest::coordinatesFromTextAndDimension()
{
  ctkCoordinatesWidget widget;
  // The text form allows spaces around the commas.
  widget.setProperty("coordinates", "0.5, 1,2");
  QCOMPARE(widget.coordinates()[0], 0.5);
  QCOMPARE(widget.coordinates()[2], 2.);
  widget.setDimension(2);
  QCOMPARE(widget.dimension(), 2);
  // The third coordinate is gone, and asking for its spin box gives null.
  QVERIFY(!widget.spinBox(2));
  // The string form drops trailing zeros, unlike the spin box, which shows 0.50.
  QCOMPARE(widget.coordinatesAsString(), QString("0.5,1"));
  widget.spinBox(0)->setPrefix("X: ");
  QCOMPARE(widget.spinBox(0)->text(), QString("X: 0.50"));

  ctkLinearValueProxy proxy;
  proxy.setCoefficient(2.);
  widget.setValueProxy(&proxy);
  // The second coordinate is 1 and shows as 1 * 2; coordinates() still reports the unconverted
  // number.
  QCOMPARE(widget.spinBox(1)->displayedValue(), 2.);
  QCOMPARE(widget.coordinates()[1], 1.);

  widget.setRange(0., 0.75);
  // The range limits the stored coordinates and not the shown ones: 1 is cut to 0.75 and 0.5
  // stays.
  QCOMPARE(widget.coordinatesAsString(), QString("0.5,0.75"));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("dimension must be at least 1"));
  widget.setDimension(0);
  QCOMPARE(widget.dimension(), 2);
}

void ctkNumericEditorsTest::coordinatesNormalized()
{
  ctkCoordinatesWidget widget;
  widget.setRange(-10., 10.);
  widget.setNormalized(true);
  widget.setCoordinates(3., 4., 0.);
  // The length of (3, 4, 0) is 5, the root of 9 + 16, and dividing by it gives 0.6, 0.8 and 0.
  QCOMPARE(widget.coordinatesAsString(), QString("0.6,0.8,0"));
}

void ctkNumericEditorsTest::rangeSliderOrdersAndClampsValues()
{
  ctkRangeSlider slider;
  slider.setRange(0, 100);
  QSignalSpy values(&slider, SIGNAL(valuesChanged(int, int)));
  QSignalSpy minimum(&slider, SIGNAL(minimumValueChanged(int)));
  // The arguments come in the wrong order and are sorted, so the minimum is 20 and the maximum 70.
  slider.setValues(70, 20);
  QCOMPARE(slider.minimumValue(), 20);
  QCOMPARE(slider.maximumValue(), 70);
  QCOMPARE(values.count(), 1);
  QCOMPARE(minimum.count(), 1);
  slider.setValues(20, 70);
  QCOMPARE(values.count(), 1);

  slider.setMinimumValue(90); // pushes the maximum
  QCOMPARE(slider.maximumValue(), 90);
  slider.setValues(-5, 500);
  QCOMPARE(slider.minimumValue(), 0);
  QCOMPARE(slider.maximumValue(), 100);
  slider.setRange(10, 50);
  QCOMPARE(slider.minimumValue(), 10);
  QCOMPARE(slider.maximumValue(), 50);

  slider.setSymmetricMoves(true);
  slider.setValues(20, 40);
  slider.setMinimumValue(25);
  // Symmetric moves mirror the change: the minimum went up by 5, from 20 to 25, so the maximum
  // comes down by 5, from 40 to 35.
  QCOMPARE(slider.maximumValue(), 35);
}

void ctkNumericEditorsTest::rangeSliderDragsHandlesAndSpan()
{
  ctkRangeSlider slider(Qt::Horizontal);
  slider.resize(220, 30);
  slider.setRange(0, 100);
  slider.setValues(20, 60);
  slider.show();
  QVERIFY(QTest::qWaitForWindowExposed(&slider));

  QSignalSpy values(&slider, SIGNAL(valuesChanged(int, int)));
  // The point is taken before the press, while the minimum handle is still at 20.
  QPoint start = handleCenter(&slider, 20);
  QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, start);
  QVERIFY(slider.isMinimumSliderDown());
  dragTo(&slider, start - QPoint(30, 0));
  QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, start - QPoint(30, 0));
  // The exact value depends on the handle size of the style, so the test asks for the direction of
  // the move and for an untouched maximum.
  QVERIFY(slider.minimumValue() < 20);
  QCOMPARE(slider.maximumValue(), 60);
  QVERIFY(values.count() >= 1);

  // Dragging the span moves both handles, keeping the distance.
  const int width = slider.maximumValue() - slider.minimumValue();
  slider.setTracking(false);
  QSignalSpy positions(&slider, SIGNAL(positionsChanged(int, int)));
  // The first drag has left signals in this spy, and the checks below count from zero.
  values.clear();
  // Halfway between the two handle centres lies the span, so the press grabs both handles
  // together.
  QPoint middle =
    (handleCenter(&slider, slider.minimumValue()) + handleCenter(&slider, slider.maximumValue())) /
    2;
  QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, middle);
  dragTo(&slider, middle + QPoint(40, 0));
  QVERIFY(positions.count() >= 1);
  QCOMPARE(values.count(), 0); // tracking off: values only on release
  QTest::mouseRelease(&slider, Qt::LeftButton, Qt::NoModifier, middle + QPoint(40, 0));
  QCOMPARE(values.count(), 1);
  QCOMPARE(slider.maximumValue() - slider.minimumValue(), width);
  // The maximum was still 60 after the first drag, so a larger one proves that the span moved to
  // the right.
  QVERIFY(slider.maximumValue() > 60);
}

namespace
{
class LookCountingRangeSlider : public ctkRangeSlider
{
public:
  // The counters are mutable because the overridden functions that raise them are const.
  mutable int MinimumLooks = 0;
  mutable int MaximumLooks = 0;
  QPalette MaximumPalette;

protected:
  void initMinimumSliderStyleOption(QStyleOptionSlider* option) const override
  {
    ++this->MinimumLooks;
    ctkRangeSlider::initMinimumSliderStyleOption(option);
  }
  void initMaximumSliderStyleOption(QStyleOptionSlider* option) const override
  {
    ++this->MaximumLooks;
    ctkRangeSlider::initMaximumSliderStyleOption(option);
    // Set after the base call, which fills the option and could otherwise replace the palette.
    option->palette = this->MaximumPalette;
  }
};
} // namespace

void ctkNumericEditorsTest::rangeSliderAsksSubclassesForHandleLooks()
{
  LookCountingRangeSlider slider;
  slider.MaximumPalette.setColor(QPalette::Button, Qt::red);
  slider.resize(200, 30);
  // grab() renders the widget at once without showing it, so the paint code and its two overrides
  // run before the checks.
  slider.grab();
  // How often a paint asks for a look is left open; it just has to ask.
  QVERIFY(slider.MinimumLooks > 0);
  QVERIFY(slider.MaximumLooks > 0);
}

void ctkNumericEditorsTest::doubleRangeSliderKeepsExactValues()
{
  ctkDoubleRangeSlider slider;
  slider.setRange(0., 1.);
  slider.setSingleStep(0.01);
  QSignalSpy values(&slider, SIGNAL(valuesChanged(double, double)));
  slider.setValues(0.123, 0.8765);
  QCOMPARE(slider.minimumValue(), 0.123);
  QCOMPARE(slider.maximumValue(), 0.8765);
  QCOMPARE(values.count(), 1);
  // 0.123 is 12.3 steps of 0.01, so the handle stands at 12 while the value stays exact.
  QCOMPARE(slider.slider()->minimumValue(), 12);

  // The user moves only the maximum handle: the minimum keeps its exact value.
  slider.slider()->setMaximumValue(50);
  // Reading the minimum back from its handle would give 0.12.
  QCOMPARE(slider.minimumValue(), 0.123);
  QCOMPARE(slider.maximumValue(), 0.5);
  QCOMPARE(values.count(), 2);

  QSignalSpy range(&slider, SIGNAL(rangeChanged(double, double)));
  slider.setRange(0.2, 0.4);
  QCOMPARE(range.count(), 1);
  // The range cuts both ends, 0.123 up to 0.2 and 0.5 down to 0.4.
  QCOMPARE(slider.minimumValue(), 0.2);
  QCOMPARE(slider.maximumValue(), 0.4);

  ctkRangeSlider* replacement = new ctkRangeSlider;
  slider.setSlider(replacement);
  QCOMPARE(slider.slider(), replacement);
  // The new slider becomes a child of the widget, which then deletes it; the test must not.
  QCOMPARE(replacement->parentWidget(), static_cast<QWidget*>(&slider));
  // Moving the new handle to its end must reach the outer widget, which proves that the
  // replacement is connected: the end stands for 0.4.
  replacement->setMinimumValue(replacement->maximum());
  QCOMPARE(slider.minimumValue(), 0.4);
}

void ctkNumericEditorsTest::rangeWidgetKeepsPartsInStep()
{
  ctkRangeWidget widget;
  widget.setRange(0., 100.);
  QSignalSpy values(&widget, SIGNAL(valuesChanged(double, double)));
  widget.setValues(10.126, 80.);
  QCOMPARE(values.count(), 1);
  // At 2 decimals 10.126 becomes 10.13, and spin box and slider both get the rounded number.
  QCOMPARE(widget.minimumValue(), 10.13);
  QCOMPARE(widget.minimumSpinBox()->value(), 10.13);
  QCOMPARE(widget.slider()->minimumValue(), 10.13);
  double range[2];
  widget.range(range);
  QCOMPARE(range[1], 100.);

  // A minimum typed above the maximum pushes the maximum.
  widget.minimumSpinBox()->spinBox()->setValue(90.);
  QCOMPARE(widget.minimumValue(), 90.);
  QCOMPARE(widget.maximumValue(), 90.);
  // The pushed maximum, from 80 to 90, belongs to the same change, so the pair is announced once.
  QCOMPARE(values.count(), 2);

  widget.slider()->setValues(5., 50.);
  QCOMPARE(widget.minimumSpinBox()->value(), 5.);
  QCOMPARE(widget.maximumSpinBox()->value(), 50.);

  QSignalSpy rangeSpy(&widget, SIGNAL(rangeChanged(double, double)));
  widget.setRange(20., 40.);
  QCOMPARE(rangeSpy.count(), 1);
  double minimum = 0.;
  double maximum = 0.;
  widget.values(minimum, maximum);
  // The earlier 5 and 50 are clamped to the new range of 20 to 40.
  QCOMPARE(minimum, 20.);
  QCOMPARE(maximum, 40.);
  QCOMPARE(widget.slider()->minimum(), 20.);
}

void ctkNumericEditorsTest::rangeWidgetLayoutAndReplacedSlider()
{
  ctkRangeWidget widget;
  QGridLayout* grid = qobject_cast<QGridLayout*>(widget.layout());
  QVERIFY(grid);
  QCOMPARE(grid->itemAtPosition(0, 0)->widget(), static_cast<QWidget*>(widget.minimumSpinBox()));
  QCOMPARE(grid->itemAtPosition(0, 1)->widget(), static_cast<QWidget*>(widget.slider()));
  QCOMPARE(grid->itemAtPosition(0, 2)->widget(), static_cast<QWidget*>(widget.maximumSpinBox()));
  widget.setSpinBoxAlignment(Qt::AlignTop);
  // With the spin boxes on top the slider moves down to row 1.
  QCOMPARE(grid->itemAtPosition(1, 1)->widget(), static_cast<QWidget*>(widget.slider()));
  // Back to one row, because the check of the replacement looks for it at row 0, column 1.
  widget.setSpinBoxAlignment(Qt::AlignVCenter);

  widget.setValues(10., 20.);
  ctkDoubleRangeSlider* replacement = new ctkDoubleRangeSlider;
  widget.setSlider(replacement);
  QCOMPARE(grid->itemAtPosition(0, 1)->widget(), static_cast<QWidget*>(replacement));
  // The replacement takes over the current values; it was given none itself.
  QCOMPARE(replacement->maximumValue(), 20.);
  replacement->setMaximumValue(30.);
  QCOMPARE(widget.maximumValue(), 30.);
}

void ctkNumericEditorsTest::popupShowsOnEnterAndHidesAfterLeaving()
{
  QWidget window;
  window.setGeometry(100, 100, 300, 200);
  QWidget* base = new QWidget(&window);
  base->setGeometry(20, 20, 120, 30);
  ctkPopupWidget* popup = new ctkPopupWidget(base);
  new QHBoxLayout(popup);
  popup->layout()->addWidget(new QWidget);
  // The content is an empty widget, so a minimum height gives the pop-up a visible size.
  popup->setMinimumHeight(40);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(popup->baseWidget(), base);
  QVERIFY(!popup->isOpen());

  QCursor::setPos(base->mapToGlobal(base->rect().center()));
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(base, &enter);
  QTRY_VERIFY(popup->isOpen());
  const QRect baseRect(base->mapToGlobal(QPoint(0, 0)), base->size());
  // By default the pop-up takes the width of its base and starts on the row right below it.
  QCOMPARE(popup->geometry().width(), baseRect.width());
  QCOMPARE(popup->geometry().top(), baseRect.bottom() + 1);

  popup->setHideDelay(50);
  // This point lies outside the base, which covers 20 to 140 by 20 to 50 in the window, and beyond
  // the pop-up below it, so nothing holds the pop-up open.
  QCursor::setPos(window.mapToGlobal(QPoint(290, 190)));
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(base, &leave);
  QTRY_VERIFY(!popup->isOpen());

  // Left and bottom: the pop-up keeps its own width, aligned on the left.
  popup->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
  popup->setFixedWidth(200);
  popup->showPopup();
  QCOMPARE(popup->geometry().left(), baseRect.left());
  // The base is 120 wide, so 200 shows that the pop-up is no longer stretched to match it.
  QCOMPARE(popup->geometry().width(), 200);
}

void ctkNumericEditorsTest::popupPinnedStaysOpen()
{
  QWidget window;
  window.setGeometry(100, 100, 300, 200);
  ctkPopupWidget* popup = new ctkPopupWidget(&window);
  popup->setAutoShow(false);
  popup->setHideDelay(20);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCursor::setPos(window.mapToGlobal(QPoint(-50, -50)));
  popup->pinPopup(true);
  QVERIFY(popup->isOpen());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&window, &leave);
  // Five times the hide delay of 20 ms: an automatic hide would have happened by now.
  QTest::qWait(100);
  QVERIFY(popup->isOpen());
  popup->pinPopup(false);
  // Without the pin the pop-up closes within the call, so no polling is needed.
  QVERIFY(!popup->isOpen());
}

void ctkNumericEditorsTest::popupInactiveHasNoAutomaticBehaviour()
{
  QWidget window;
  QVBoxLayout* layout = new QVBoxLayout(&window);
  ctkPopupWidget* popup = new ctkPopupWidget(&window);
  popup->setShowDelay(0);
  layout->addWidget(popup);
  popup->setActive(false);
  // The mask includes the bit of Qt::Window, so clearing it turns the pop-up into an ordinary
  // child placed by the layout.
  popup->setWindowFlags(popup->windowFlags() & ~Qt::WindowFlags(0xd));
  QVERIFY(!popup->isWindow());
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // Starts from a hidden pop-up, so that an automatic opening after the Enter event would be
  // noticed.
  popup->hide();
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(&window, &enter);
  // The show delay is 0, so 50 ms leave ample time for an opening that must not happen.
  QTest::qWait(50);
  QVERIFY(!popup->isOpen());
  // An explicit request still shows an inactive pop-up, in its place in the layout and not as a
  // window.
  popup->pinPopup(true);
  QVERIFY(popup->isVisible());
  QVERIFY(!popup->isWindow());
}

QTEST_MAIN(ctkNumericEditorsTest)
#include "ctkNumericEditorsTest.moc"
