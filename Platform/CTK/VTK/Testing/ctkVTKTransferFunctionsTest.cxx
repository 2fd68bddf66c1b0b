/*
 * Checks the transfer functions that wrap VTK data and the view in which colour functions are
 * edited. The histogram tests fill a vtkDataArray from a small description, set the array,
 * component and bin number, and call build(), which does the counting, before they read the bins.
 * The colour function tests compare the wrapper with the vtkColorTransferFunction it wraps and
 * listen for its changed() signal. The view tests read back pixels or send mouse events, then look
 * at the plots and at the nodes of the function itself.
 */
#include "ctkVTKColorTransferFunction.h"
#include "ctkVTKHistogram.h"
#include "ctkVTKScalarsToColorsView.h"
#include "ctkVTKScalarsToColorsWidget.h"
#include "ctkVTKViewTestUtilities.h"

#include "ctkControlPoint.h"
#include "ctkTransferFunctionBarsItem.h"
#include "ctkTransferFunctionGradientItem.h"
#include "ctkTransferFunctionScene.h"
#include "ctkTransferFunctionView.h"

#include <QMouseEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSurfaceFormat>

#include <vtkChartXY.h>
#include <vtkColorTransferFunction.h>
#include <vtkControlPointsItem.h>
#include <vtkDataArray.h>
#include <vtkVector.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
/// One histogram case: an array of a VTK type, its component values tuple after tuple.
struct ctkHistogramInput
{
  int Type = VTK_DOUBLE;
  int Components = 1;
  QVector<double> Values;
  // Makes array() return null, which is a different case from an array without tuples.
  bool Null = false;

  vtkSmartPointer<vtkDataArray> array() const
  {
    if (this->Null)
    {
      return nullptr;
    }
    vtkSmartPointer<vtkDataArray> array;
    // CreateDataArray returns an object that already carries one reference; TakeReference adopts
    // it, whereas an assignment would add a second and leak the array.
    array.TakeReference(vtkDataArray::CreateDataArray(this->Type));
    array->SetNumberOfComponents(this->Components);
    array->SetNumberOfTuples(this->Values.size() / this->Components);
    for (int k = 0; k < this->Values.size(); ++k)
    {
      // With 3 components, value 7 goes to tuple 2, component 1. The number of values has to be a
      // multiple of Components, or the last ones fall outside the tuples allocated above.
      array->SetComponent(k / this->Components, k % this->Components, this->Values.at(k));
    }
    return array;
  }
};

QVector<double> integers(int first, int last)
{
  QVector<double> values;
  for (int v = first; v <= last; ++v)
  {
    values << v;
  }
  return values;
}

qlonglong total(const ctkVTKHistogram& histogram)
{
  qlonglong sum = 0;
  for (int i = 0; i < histogram.count(); ++i)
  {
    // Each call to controlPoint() hands over an object that the caller has to delete.
    const std::unique_ptr<ctkControlPoint> point(histogram.controlPoint(i));
    sum += point->value().toLongLong();
  }
  return sum;
}

/// Presses the left button at one point of a render widget, moves in steps to another and
/// releases there, as a user's drag.
void drag(QWidget* target, const QPoint& from, const QPoint& to)
{
  QMouseEvent press(QEvent::MouseButtonPress, from, target->mapToGlobal(from), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  for (int step = 1; step <= 5; ++step)
  {
    // The fifth step gives exactly the end point, so the pointer has arrived before the button
    // goes up; a drag over 50 pixels moves by 10 each time.
    const QPoint position = from + (to - from) * step / 5;
    // A move names no button of its own but reports the left one as held, which is what
    // distinguishes a drag from hovering.
    QMouseEvent move(QEvent::MouseMove, position, target->mapToGlobal(position), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
  }
  QMouseEvent release(QEvent::MouseButtonRelease, to, target->mapToGlobal(to), Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

/// Where a control point is drawn, in the render widget's coordinates.
QPoint controlPointPosition(ctkVTKScalarsToColorsView& view, vtkControlPointsItem* item, int index)
{
  double point[6];
  item->GetControlPoint(index, point);
  const vtkVector2f scene =
    item->MapToScene(vtkVector2f(static_cast<float>(point[0]), static_cast<float>(point[1])));
  const double ratio = view.VTKWidget()->devicePixelRatioF();
  // Scene coordinates are device pixels counted from the bottom, widget coordinates are logical
  // and count from the top. At ratio 2 and height 120, scene y = 60 becomes 120 - 1 - 30 = 89.
  return QPoint(qRound(scene.GetX() / ratio),
                view.VTKWidget()->height() - 1 - qRound(scene.GetY() / ratio));
}

int countPixels(const QImage& image, const QColor& color)
{
  return ctkCountPixels(image, image.rect(),
                        [&color](const QColor& pixel) { return ctkSameColor(pixel, color, 40); });
}
} // namespace
// Lets the test table store the struct in a QVariant; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(ctkHistogramInput)

/// The VTK-backed transfer functions (histogram, colour function) and the view that edits
/// colour functions.
class ctkVTKTransferFunctionsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void histogramCountsTheValuesInBins_data();
  void histogramCountsTheValuesInBins();
  void histogramPointsAndValues();
  void histogramOfAnotherArrayIsBuiltAnew();
  void histogramBarsOverAColourFunction();

  void colourFunctionShowsItsNodes();
  void colourFunctionFollowsItsFunction();

  void scalarsToColorsViewShowsTheFunctionSetLater();
  void draggingAPointMovesItWithinTheValidBounds();
  void aFunctionNotEditableHasNoControlPoints();
};

//----------------------------------------------------------------------------
void ctkVTKTransferFunctionsTest::histogramCountsTheValuesInBins_data()
{
  QTest::addColumn<ctkHistogramInput>("input");
  QTest::addColumn<int>("component");
  QTest::addColumn<int>("bins");
  QTest::addColumn<int>("count");
  QTest::addColumn<double>("minimum");
  QTest::addColumn<double>("maximum");
  QTest::addColumn<qlonglong>("maxValue");
  QTest::addColumn<QVector<qlonglong>>("firstBins");
  QTest::addColumn<qlonglong>("total");

  // Values 0 to 255 once each, then two more sevens: bin 7 counts 3 and the total is 258.
  ctkHistogramInput bytes{ VTK_UNSIGNED_CHAR, 1, integers(0, 255) };
  bytes.Values << 7 << 7;
  QTest::newRow("unsigned char: one bin per value")
    << bytes << 0 << 256 << 256 << 0. << 255. << 3LL
    << QVector<qlonglong>({ 1, 1, 1, 1, 1, 1, 1, 3 }) << 258LL;
  // 4096 values in bins 4.096 wide: bin 0 holds -1024..-1020.
  QTest::newRow("short CT range in 1000 bins")
    << ctkHistogramInput{ VTK_SHORT, 1, integers(-1024, 3071) } << 0 << 1000 << 1000 << -1024.
    << 3071. << 5LL << QVector<qlonglong>({ 5, 4, 4, 4, 4 }) << 4096LL;
  // 100 bins are asked for, but bins narrower than one integer would leave gaps, so five values
  // give five bins.
  QTest::newRow("integers: no more bins than values")
    << ctkHistogramInput{ VTK_INT, 1, integers(10, 14) } << 0 << 100 << 5 << 10. << 14. << 1LL
    << QVector<qlonglong>({ 1, 1, 1, 1, 1 }) << 5LL;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  QTest::newRow("floats: the maximum closes the last bin, NaN is left out")
    << ctkHistogramInput{ VTK_FLOAT, 1, { 0., 0.25, nan, 0.5, 0.75, 1. } } << 0 << 4 << 4 << 0.
    << 1. << 2LL << QVector<qlonglong>({ 1, 1, 1, 2 }) << 5LL;
  // Component 1 holds 0, 2, 2, 4. Two bins of width 2 put 0 alone in the first and 2, 2, 4 in the
  // second; the nines would appear in the range if another component were read.
  QTest::newRow("second component of three")
    << ctkHistogramInput{ VTK_DOUBLE, 3, { 9, 0, 9, 9, 2, 9, 9, 2, 9, 9, 4, 9 } } << 1 << 2 << 2
    << 0. << 4. << 3LL << QVector<qlonglong>({ 1, 3 }) << 4LL;
  QTest::newRow("no array") << ctkHistogramInput{ VTK_DOUBLE, 1, {}, true } << 0 << 10 << 0 << 0.
                            << 0. << 0LL << QVector<qlonglong>() << 0LL;
  QTest::newRow("empty array") << ctkHistogramInput{ VTK_FLOAT, 1, {} } << 0 << 10 << 0 << 0. << 0.
                               << 0LL << QVector<qlonglong>() << 0LL;
  QTest::newRow("only NaN") << ctkHistogramInput{ VTK_DOUBLE, 1, { nan, nan } } << 0 << 10 << 0
                            << 0. << 0. << 0LL << QVector<qlonglong>() << 0LL;
  // The range has no width here, so it cannot be divided; the single bin takes all three values.
  QTest::newRow("equal floats: one bin")
    << ctkHistogramInput{ VTK_DOUBLE, 1, { 2.5, 2.5, 2.5 } } << 0 << 10 << 1 << 2.5 << 2.5 << 3LL
    << QVector<qlonglong>({ 3 }) << 3LL;
  QTest::newRow("equal integers: one bin")
    << ctkHistogramInput{ VTK_SHORT, 1, { -3, -3 } } << 0 << 1000 << 1 << -3. << -3. << 2LL
    << QVector<qlonglong>({ 2 }) << 2LL;
  QTest::newRow("no bins asked: one")
    << ctkHistogramInput{ VTK_INT, 1, integers(0, 9) } << 0 << 0 << 1 << 0. << 9. << 10LL
    << QVector<qlonglong>({ 10 }) << 10LL;
  QTest::newRow("negative bins asked: one")
    << ctkHistogramInput{ VTK_DOUBLE, 1, { 1., 2. } } << 0 << -5 << 1 << 1. << 2. << 2LL
    << QVector<qlonglong>({ 2 }) << 2LL;
}

void ctkVTKTransferFunctionsTest::histogramCountsTheValuesInBins()
{
  QFETCH(ctkHistogramInput, input);
  QFETCH(int, component);
  QFETCH(int, bins);
  QFETCH(int, count);
  QFETCH(double, minimum);
  QFETCH(double, maximum);
  QFETCH(qlonglong, maxValue);
  QFETCH(QVector<qlonglong>, firstBins);
  QFETCH(qlonglong, total);

  ctkVTKHistogram histogram;
  QVERIFY(histogram.isDiscrete());
  QVERIFY(!histogram.isEditable());
  vtkSmartPointer<vtkDataArray> array = input.array();
  histogram.setDataArray(array);
  QCOMPARE(histogram.dataArray(), array.Get());
  histogram.setComponent(component);
  histogram.setNumberOfBins(bins);
  // Attached after the setters, so that only the signal of build() is counted; it is due once even
  // without an array.
  QSignalSpy changed(&histogram, SIGNAL(changed()));
  histogram.build();
  QCOMPARE(changed.count(), 1);

  QCOMPARE(histogram.count(), count);
  qreal low = -1.;
  qreal high = -1.;
  histogram.range(low, high);
  QCOMPARE(low, minimum);
  QCOMPARE(high, maximum);
  QCOMPARE(histogram.maxValue().toLongLong(), maxValue);
  for (int i = 0; i < firstBins.size(); ++i)
  {
    const std::unique_ptr<ctkControlPoint> point(histogram.controlPoint(i));
    QVERIFY(point);
    QCOMPARE(point->value().toLongLong(), firstBins.at(i));
  }
  // The scope operator is needed because the fetched variable of the same name hides the function.
  // The sum over all bins finds values lost or counted twice beyond firstBins.
  QCOMPARE(::total(histogram), total);
}

void ctkVTKTransferFunctionsTest::histogramPointsAndValues()
{
  ctkVTKHistogram histogram;
  ctkHistogramInput ct{ VTK_SHORT, 1, integers(-1024, 3071) };
  vtkSmartPointer<vtkDataArray> array = ct.array();
  histogram.setDataArray(array);
  histogram.setNumberOfBins(1000);
  histogram.build();

  // Bins start at min + i * (max - min + 1) / bins.
  const std::unique_ptr<ctkControlPoint> first(histogram.controlPoint(0));
  const std::unique_ptr<ctkControlPoint> later(histogram.controlPoint(250));
  QCOMPARE(first->x(), -1024.);
  QCOMPARE(later->x(), -1024. + 250 * 4.096);
  QVERIFY(!histogram.controlPoint(1000));
  QVERIFY(!histogram.controlPoint(-1));

  QCOMPARE(histogram.value(-1024).toLongLong(), 5LL);
  // 3071 is the maximum and belongs to the last bin, which starts at -1024 + 999 * 4.096 =
  // 3067.904 and also holds 3070.
  QCOMPARE(histogram.value(3071).toLongLong(), histogram.value(3070).toLongLong());
  QVERIFY(histogram.value(3071).toLongLong() > 0);
  QCOMPARE(histogram.value(-1025).toLongLong(), 0LL);
  // For integers the last bin ends at max + 1 = 3072, so 3072.5 lies outside and counts as 0.
  QCOMPARE(histogram.value(3072.5).toLongLong(), 0LL);
  QCOMPARE(histogram.minValue().toLongLong(), 4LL);

  // A component the array does not have is reported and gives no bins.
  histogram.setComponent(1);
  // Has to be announced before build(); the test also fails if the warning does not come.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("build.*failed: no component 1"));
  histogram.build();
  QCOMPARE(histogram.count(), 0);
}

void ctkVTKTransferFunctionsTest::histogramOfAnotherArrayIsBuiltAnew()
{
  ctkVTKHistogram histogram;
  vtkSmartPointer<vtkDataArray> first = ctkHistogramInput{ VTK_INT, 1, integers(0, 9) }.array();
  histogram.setDataArray(first);
  histogram.build();
  QCOMPARE(histogram.count(), 10);

  // The bins of the previous array are not shown for the new one.
  QSignalSpy changed(&histogram, SIGNAL(changed()));
  histogram.setDataArray(first);
  QCOMPARE(changed.count(), 0);
  // A different array, null included, drops the bins at once; build() is not called in between.
  histogram.setDataArray(nullptr);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(histogram.count(), 0);
  QCOMPARE(histogram.maxValue().toLongLong(), 0LL);
}

void ctkVTKTransferFunctionsTest::histogramBarsOverAColourFunction()
{
  // The volume display panel's picture: bars of bar width 1 over the colour function's gradient.
  vtkNew<vtkColorTransferFunction> background;
  background->AddRGBPoint(0., 0., 0., 0.);
  background->AddRGBPoint(255., 1., 1., 1.);
  ctkTransferFunctionView view;
  ctkVTKColorTransferFunction gradient(background, &view);
  ctkVTKHistogram histogram;
  ctkHistogramInput input{ VTK_UNSIGNED_CHAR, 1, integers(0, 255) };
  // Values 100 to 150 now occur three times, the others once.
  input.Values << integers(100, 150) << integers(100, 150);
  vtkSmartPointer<vtkDataArray> array = input.array();
  histogram.setDataArray(array);
  histogram.setNumberOfBins(256);
  histogram.build();

  // Added first, the gradient lies beneath the bars, since the scene stacks later items on top.
  view.scene()->addItem(new ctkTransferFunctionGradientItem(&gradient));
  auto* bars = new ctkTransferFunctionBarsItem(&histogram);
  bars->setBarWidth(1.0);
  bars->setBarColor(QColor(255, 0, 0));
  view.scene()->addItem(bars);
  view.resize(256, 100);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  const QImage image = view.grab().toImage();
  image.save("histogram.png");
  // Tall bars where the values were added three times, short ones elsewhere, grey behind.
  const QColor middle = image.pixelColor(image.width() * 125 / 256, image.height() / 4);
  const QColor side = image.pixelColor(image.width() * 30 / 256, image.height() / 4);
  QVERIFY2(middle.red() > 200 && middle.green() < 60, qPrintable(middle.name()));
  QVERIFY2(ctkSameColor(side, QColor(side.red(), side.red(), side.red()), 8),
           qPrintable(side.name()));
}

//----------------------------------------------------------------------------
void ctkVTKTransferFunctionsTest::colourFunctionShowsItsNodes()
{
  vtkNew<vtkColorTransferFunction> function;
  function->AddRGBPoint(-10., 1., 0., 0.);
  function->AddRGBPoint(90., 0., 0., 1.);
  ctkVTKColorTransferFunction wrapper(function);
  QCOMPARE(wrapper.colorTransferFunction(), function.Get());
  QCOMPARE(wrapper.count(), 2);
  QVERIFY(wrapper.isEditable());
  QVERIFY(!wrapper.isDiscrete());
  qreal low = 0.;
  qreal high = 0.;
  wrapper.range(low, high);
  QCOMPARE(low, -10.);
  QCOMPARE(high, 90.);

  const std::unique_ptr<ctkControlPoint> last(wrapper.controlPoint(1));
  QCOMPARE(last->x(), 90.);
  QCOMPARE(last->value().value<QColor>(), QColor(0, 0, 255));
  QVERIFY(!wrapper.controlPoint(2));
  QVERIFY(!wrapper.controlPoint(-1));

  // 40 is the middle of -10 and 90, so red and blue are both 0.5, which may round to 127 or 128;
  // the tolerance of 1 covers both.
  const QColor halfway = wrapper.value(40.).value<QColor>();
  QVERIFY(ctkSameColor(halfway, QColor(128, 0, 128), 1));
  // Minimum and maximum are taken per channel, not per node: red and blue each span 0 to 255 and
  // green stays 0, so neither result is the colour of a node.
  QCOMPARE(wrapper.minValue().value<QColor>(), QColor(0, 0, 0));
  QCOMPARE(wrapper.maxValue().value<QColor>(), QColor(255, 0, 255));

  ctkVTKColorTransferFunction empty;
  QCOMPARE(empty.count(), 0);
  QVERIFY(!empty.value(0.).isValid());
  QVERIFY(!empty.maxValue().isValid());
  QVERIFY(!empty.controlPoint(0));
  // low and high still hold -10 and 90, so the zeros show that range() writes them without a
  // function too.
  empty.range(low, high);
  QCOMPARE(low, 0.);
  QCOMPARE(high, 0.);
}

void ctkVTKTransferFunctionsTest::colourFunctionFollowsItsFunction()
{
  vtkNew<vtkColorTransferFunction> function;
  ctkVTKColorTransferFunction wrapper;
  QSignalSpy changed(&wrapper, SIGNAL(changed()));
  wrapper.setColorTransferFunction(function);
  QCOMPARE(changed.count(), 1);
  function->AddRGBPoint(0., 1., 1., 1.);
  // At least one signal more, not exactly one, because VTK may report several modifications for
  // one added point.
  QVERIFY(changed.count() >= 2);
  QCOMPARE(wrapper.count(), 1);

  vtkNew<vtkColorTransferFunction> other;
  wrapper.setColorTransferFunction(other);
  // Taken after the switch, whose own signal does not matter here; from now on the earlier
  // function must be ignored and only the other followed.
  const int before = changed.count();
  function->AddRGBPoint(5., 0., 0., 0.);
  QCOMPARE(changed.count(), before);
  other->AddRGBPoint(5., 0., 0., 0.);
  QVERIFY(changed.count() > before);
}

//----------------------------------------------------------------------------
void ctkVTKTransferFunctionsTest::scalarsToColorsViewShowsTheFunctionSetLater()
{
  // As the Colors panel sets it up: an editable plot without function, filled later.
  ctkVTKScalarsToColorsWidget widget;
  ctkVTKScalarsToColorsView* view = widget.view();
  QVERIFY(view);
  // The order is x minimum, x maximum, y minimum, y maximum; the huge x limits leave points
  // practically free.
  double bounds[4] = { -1e299, 1e299, 0., 1. };
  view->setValidBounds(bounds);
  vtkPlot* plot = view->addColorTransferFunction(nullptr, true);
  QVERIFY(plot);
  // An editable entry takes two plots, the colours and the control points, even while there is no
  // function.
  QCOMPARE(view->chart()->GetNumberOfPlots(), 2);
  widget.setFixedHeight(120);
  QVERIFY(ctkShowAndSettle(widget, QSize(300, 120)));
  view->forceRender();

  vtkNew<vtkColorTransferFunction> function;
  function->AddRGBPoint(0., 1., 0., 0.);
  function->AddRGBPoint(100., 0., 0., 1.);
  view->setColorTransferFunctionToPlots(function);
  QCOMPARE(view->chart()->GetNumberOfPlots(), 2);
  QCOMPARE(view->controlPointsItems().size(), 1);
  QCOMPARE(view->controlPointsItems().at(0)->GetNumberOfPoints(), vtkIdType(2));
  double validBounds[4];
  view->controlPointsItems().at(0)->GetValidBounds(validBounds);
  // The bounds were set before the function arrived and must still hold for its control points.
  QCOMPARE(validBounds[1], 1e299);

  QImage image = ctkReadBack(*view);
  image.save("scalarsToColors.png");
  QVERIFY(countPixels(image, QColor(255, 0, 0)) > 50);
  QVERIFY(countPixels(image, QColor(0, 0, 255)) > 50);

  // A change of the function reaches the picture.
  function->AddRGBPoint(100., 0., 1., 0.);
  image = ctkReadBack(*view);
  QVERIFY(countPixels(image, QColor(0, 0, 255)) < 20);
  QVERIFY(countPixels(image, QColor(0, 255, 0)) > 50);
}

void ctkVTKTransferFunctionsTest::draggingAPointMovesItWithinTheValidBounds()
{
  vtkNew<vtkColorTransferFunction> function;
  function->AddRGBPoint(0., 1., 0., 0.);
  function->AddRGBPoint(50., 0., 1., 0.);
  function->AddRGBPoint(100., 0., 0., 1.);
  ctkVTKScalarsToColorsView view;
  double bounds[4] = { 0., 100., 0., 1. };
  view.setValidBounds(bounds);
  view.addColorTransferFunction(function);
  QVERIFY(ctkShowAndSettle(view, QSize(300, 120)));
  view.forceRender();
  vtkControlPointsItem* points = view.controlPointsItems().value(0);
  QVERIFY(points);

  int modified = 0;
  vtkNew<vtkCallbackCommand> callback;
  callback->SetClientData(&modified);
  callback->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                        { ++*static_cast<int*>(clientData); });
  function->AddObserver(vtkCommand::ModifiedEvent, callback);

  // The middle point moves right with the mouse.
  const QPoint middle = controlPointPosition(view, points, 1);
  const QPoint right = controlPointPosition(view, points, 2);
  // Half the way from 50 to 100 would be 75; the limits 60 to 90 leave room for pixel rounding.
  drag(view.VTKWidget(), middle, middle + (right - middle) / 2);
  QVERIFY(modified > 0);
  double node[6];
  function->GetNodeValue(1, node);
  QVERIFY2(node[0] > 60. && node[0] < 90., qPrintable(QString::number(node[0])));

  // The first point dragged far to the left stops at the valid bound.
  const QPoint first = controlPointPosition(view, points, 0);
  // The target lies outside the widget, yet the node must stop at the lower bound 0 rather than
  // follow.
  drag(view.VTKWidget(), first, QPoint(-200, first.y()));
  function->GetNodeValue(0, node);
  QVERIFY2(node[0] >= 0. && node[0] < 1e-6, qPrintable(QString::number(node[0])));
  QCOMPARE(function->GetSize(), 3);
}

void ctkVTKTransferFunctionsTest::aFunctionNotEditableHasNoControlPoints()
{
  vtkNew<vtkColorTransferFunction> function;
  function->AddRGBPoint(0., 1., 0., 0.);
  function->AddRGBPoint(50., 0., 1., 0.);
  function->AddRGBPoint(100., 0., 0., 1.);
  ctkVTKScalarsToColorsView view;
  view.addColorTransferFunction(nullptr, true);
  // Turning an editable plot into a fixed one has to remove the control points item, which leaves
  // one plot of two.
  view.setColorTransferFunctionToPlots(function, false);
  QVERIFY(view.controlPointsItems().isEmpty());
  QCOMPARE(view.chart()->GetNumberOfPlots(), 1);
  QVERIFY(ctkShowAndSettle(view, QSize(300, 120)));
  view.forceRender();

  // The mouse changes nothing.
  const unsigned long before = function->GetMTime();
  drag(view.VTKWidget(), QPoint(150, 60), QPoint(250, 60));
  QCOMPARE(function->GetMTime(), before);

  // Editable again: the points come back.
  view.setColorTransferFunctionToPlots(function, true);
  QCOMPARE(view.controlPointsItems().size(), 1);
  QCOMPARE(view.chart()->GetNumberOfPlots(), 2);
  // A second, fixed plot of the same function is added without control points, so their number
  // stays 1.
  QVERIFY(view.addColorTransferFunction(function, false));
  QCOMPARE(view.controlPointsItems().size(), 1);
}

int main(int argc, char* argv[])
{
  // Comes before the application object, so that the OpenGL contexts created later use the format
  // VTK's widget needs.
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  ctkVTKTransferFunctionsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ctkVTKTransferFunctionsTest.moc"
