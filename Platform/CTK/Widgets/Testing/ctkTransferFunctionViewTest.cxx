/*
 * Renders transfer functions into a view and checks the result pixel by pixel. Two small data
 * sources feed the items: a histogram of fixed counts for the bars and a colour ramp for the
 * gradient. The tests put an item over such a source into the view's scene, show the view, wait
 * until it is exposed and then grab an image to measure. The sources are not owned by the items,
 * so they are declared before the view and outlive it. A source announces new data through
 * changed(), which has to lead to a repaint.
 */
#include "ctkTransferFunctionView.h"

#include "ctkControlPoint.h"
#include "ctkHistogram.h"
#include "ctkTransferFunctionBarsItem.h"
#include "ctkTransferFunctionGradientItem.h"
#include "ctkTransferFunctionScene.h"

#include <QColor>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

/// A histogram of given counts, one bin per unit from 0.
class CountsHistogram : public ctkHistogram
{
  Q_OBJECT
public:
  explicit CountsHistogram(const QVector<int>& counts)
    : Counts(counts)
  {
  }
  // The counts are replaced before build() emits changed(), so a slot that reads the histogram
  // during the signal sees the new ones.
  void setCounts(const QVector<int>& counts)
  {
    this->Counts = counts;
    this->build();
  }
  void build() override { emit changed(); }
  int count() const override { return this->Counts.size(); }
  void range(qreal& minRange, qreal& maxRange) const override
  {
    // A bin is one unit wide, so the range ends at the number of bins: four counts give 0 to 4,
    // and in a view of 400 pixels each bin gets 100 columns.
    minRange = 0.;
    maxRange = this->Counts.size();
  }
  QVariant minValue() const override { return 0; }
  QVariant maxValue() const override
  {
    // The tallest count sets the scale of the bars. Without counts, max_element() returns end(),
    // which must not be dereferenced, hence the 0.
    return this->Counts.isEmpty() ? 0 : *std::max_element(this->Counts.begin(), this->Counts.end());
  }
  ctkControlPoint* controlPoint(int index) const override
  {
    if (index < 0 || index >= this->Counts.size())
    {
      return nullptr;
    }
    // A new point is allocated per call and no pointer to it is kept here, so the caller has to
    // take it over.
    return new ctkControlPoint(index, this->Counts.at(index));
  }
  QVariant value(qreal position) const override
  {
    // The cast drops the fraction: with counts 1, 2, 4, 0 position 2.7 falls in bin 2 and gives 4.
    // Position 4, the end of the range, is past the last bin and gives 0.
    const int bin = static_cast<int>(position);
    return bin >= 0 && bin < this->Counts.size() ? this->Counts.at(bin) : 0;
  }

private:
  QVector<int> Counts;
};

/// Colours blended linearly between points, as a colour transfer function.
class RampFunction : public ctkTransferFunction
{
  Q_OBJECT
public:
  // Has to be in ascending order of position: range() takes its ends from the first and last
  // point, and value() stops at the first segment that reaches the position.
  QList<QPair<qreal, QColor>> Points;

  int count() const override { return this->Points.size(); }
  bool isDiscrete() const override { return false; }
  bool isEditable() const override { return false; }
  void range(qreal& minRange, qreal& maxRange) const override
  {
    minRange = this->Points.isEmpty() ? 0. : this->Points.first().first;
    maxRange = this->Points.isEmpty() ? 0. : this->Points.last().first;
  }
  QVariant minValue() const override { return QColor(Qt::black); }
  QVariant maxValue() const override { return QColor(Qt::white); }
  ctkControlPoint* controlPoint(int index) const override
  {
    if (index < 0 || index >= this->Points.size())
    {
      return nullptr;
    }
    return new ctkControlPoint(this->Points.at(index).first, this->Points.at(index).second);
  }
  QVariant value(qreal position) const override
  {
    for (int i = 1; i < this->Points.size(); ++i)
    {
      const auto& low = this->Points.at(i - 1);
      const auto& high = this->Points.at(i);
      if (position <= high.first)
      {
        // Share of the way from low to high. Between -1000 and 3000, position 1000 gives 2000 /
        // 4000 = 0.5, so black to white yields a middle grey.
        const qreal t = (position - low.first) / (high.first - low.first);
        return QColor::fromRgbF(
          low.second.redF() + t * (high.second.redF() - low.second.redF()),
          low.second.greenF() + t * (high.second.greenF() - low.second.greenF()),
          low.second.blueF() + t * (high.second.blueF() - low.second.blueF()));
      }
    }
    // Reached past the last point, and also with fewer than two points, where the loop does not
    // run. A single point thus gives its colour everywhere, and no point gives an invalid colour.
    return this->Points.isEmpty() ? QColor() : this->Points.last().second;
  }
};

/// The transfer-function view drawing a colour function's gradient and a
/// histogram's bars, as the scalar volume display panel does.
class ctkTransferFunctionViewTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void barsAreAsHighAsTheirCounts();
  void gradientGoesFromTheFirstColourToTheLast();
  void changedFunctionRepaints();
  void sceneFollowsTheViewSize();
  void nothingToDrawDrawsNothing_data();
  void nothingToDrawDrawsNothing();
  void barsOverTheGradientScreenshot();
};

namespace
{
/// A view whose viewport is exactly \a size.
void resizeViewport(ctkTransferFunctionView& view, const QSize& size)
{
  // The frame takes its width on both sides: with a frame of 1 pixel, a viewport of 400 x 100
  // needs a view of 402 x 102. The pixel columns in the tests rely on this.
  const int frame = view.frameWidth();
  view.resize(size + QSize(2 * frame, 2 * frame));
}

/// How many pixels of column \a x, from the bottom up, have \a color.
int heightOf(const QImage& image, int x, const QColor& color)
{
  int height = 0;
  // Stops at the first pixel of another colour, so a bar that does not touch the bottom row counts
  // as 0. The comparison is exact; a blended edge pixel is not counted.
  for (int y = image.height() - 1; y >= 0 && image.pixelColor(x, y) == color; --y)
  {
    ++height;
  }
  return height;
}

QImage viewportImage(ctkTransferFunctionView& view)
{
  // Grabbing the viewport instead of the view leaves out the frame, so image columns and rows
  // match scene coordinates.
  return view.viewport()->grab().toImage();
}

/// Red bars of the histogram 1, 2, 4, 0 in a shown view of 400 x 100.
struct BarsView
{
  BarsView()
    : Histogram({ 1, 2, 4, 0 })
  {
    resizeViewport(this->View, QSize(400, 100));
    this->Bars = new ctkTransferFunctionBarsItem(&this->Histogram);
    this->Bars->setBarColor(Qt::red);
    // The scene takes ownership of the item, so Bars is a plain pointer that the struct never
    // deletes.
    this->View.scene()->addItem(this->Bars);
    this->View.show();
  }
  // Declared before View so that it is destroyed after it, while the bars in the scene still point
  // to it.
  CountsHistogram Histogram;
  ctkTransferFunctionView View;
  ctkTransferFunctionBarsItem* Bars;
};

/// Counts the paint events a widget gets.
class PaintCounter : public QObject
{
public:
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Paint)
    {
      ++this->Paints;
    }
    // Passes the event on; returning true would swallow the paint event and leave the viewport
    // undrawn.
    return false;
  }
};
} // namespace

void ctkTransferFunctionViewTest::barsAreAsHighAsTheirCounts()
{
  BarsView barsView;
  ctkTransferFunctionView& view = barsView.View;
  ctkTransferFunctionBarsItem* bars = barsView.Bars;
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QVERIFY(qobject_cast<ctkTransferFunctionScene*>(view.scene()));
  QVERIFY(!barsView.Histogram.isEditable());
  QVERIFY(barsView.Histogram.isDiscrete());
  QCOMPARE(bars->transferFunction(), static_cast<ctkTransferFunction*>(&barsView.Histogram));
  QCOMPARE(bars->barWidth(), 1.0);

  const QImage image = viewportImage(view);
  QCOMPARE(image.size(), QSize(400, 100));
  // The largest count, 4, fills the 100 pixels, so the counts 1, 2, 4, 0 give 25, 50, 100 and 0.
  const QList<int> expected{ 25, 50, 100, 0 };
  for (int bin = 0; bin < 4; ++bin)
  {
    // Full-width bars: every column of the bin, edges included.
    for (int x : { bin * 100, bin * 100 + 50, bin * 100 + 99 })
    {
      QCOMPARE(heightOf(image, x, Qt::red), expected.at(bin));
    }
  }

  // Half-width bars are centred in their bins.
  bars->setBarWidth(0.5);
  const QImage half = viewportImage(view);
  QCOMPARE(heightOf(half, 124, Qt::red), 0);
  QCOMPARE(heightOf(half, 125, Qt::red), 50);
  QCOMPARE(heightOf(half, 174, Qt::red), 50);
  QCOMPARE(heightOf(half, 175, Qt::red), 0);
}

void ctkTransferFunctionViewTest::gradientGoesFromTheFirstColourToTheLast()
{
  RampFunction ramp;
  ramp.Points = { { -1000., Qt::black }, { 3000., Qt::white } };
  ctkTransferFunctionView view;
  resizeViewport(view, QSize(400, 100));
  view.scene()->addItem(new ctkTransferFunctionGradientItem(&ramp));
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));

  const QImage image = viewportImage(view);
  for (int y : { 0, 50, 99 })
  {
    QVERIFY2(qGray(image.pixel(0, y)) < 5, "black at the left edge");
    QVERIFY2(qGray(image.pixel(399, y)) > 250, "white at the right edge");
    QVERIFY(qAbs(qGray(image.pixel(200, y)) - 128) < 5);
  }
  // From left to right the grey may stay equal or get lighter but never darker, which catches
  // steps or reversals between the sampled columns.
  for (int x = 1; x < 400; ++x)
  {
    QVERIFY(qGray(image.pixel(x, 50)) >= qGray(image.pixel(x - 1, 50)));
  }
}

void ctkTransferFunctionViewTest::changedFunctionRepaints()
{
  BarsView barsView;
  CountsHistogram& histogram = barsView.Histogram;
  ctkTransferFunctionView& view = barsView.View;
  ctkTransferFunctionBarsItem* bars = barsView.Bars;
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  PaintCounter counter;
  view.viewport()->installEventFilter(&counter);
  // Lets paints left over from showing the window arrive first, so that the count taken next is a
  // steady base.
  QTest::qWait(50);
  const int paints = counter.Paints;

  QSignalSpy changed(&histogram, SIGNAL(changed()));
  histogram.setCounts({ 4, 0, 0, 2 });
  QCOMPARE(changed.count(), 1);
  // Checked before the grab below: grab() renders the widget itself, so the image would show the
  // new counts even if changed() had caused no repaint.
  QTRY_VERIFY(counter.Paints > paints);
  const QImage image = viewportImage(view);
  // Now bin 0 holds the maximum, 4, and fills the height; bin 3 with 2 reaches half. Columns 50
  // and 350 are the middles of these bins.
  QCOMPARE(heightOf(image, 50, Qt::red), 100);
  QCOMPARE(heightOf(image, 350, Qt::red), 50);

  // The bars do not own the histogram and outlive it.
  bars->setTransferFunction(nullptr);
  QVERIFY(!bars->transferFunction());
  QCOMPARE(heightOf(viewportImage(view), 50, Qt::red), 0);
  {
    // One bin spans the whole width and is its own maximum, so its bar fills the view whatever the
    // count.
    CountsHistogram shortLived({ 3 });
    bars->setTransferFunction(&shortLived);
    QCOMPARE(heightOf(viewportImage(view), 50, Qt::red), 100);
  }
  // The histogram died at the end of the block, and the item must have dropped its pointer by
  // itself, or the next grab would read a destroyed object.
  QVERIFY(!bars->transferFunction());
  QCOMPARE(heightOf(viewportImage(view), 50, Qt::red), 0);
}

void ctkTransferFunctionViewTest::sceneFollowsTheViewSize()
{
  BarsView barsView;
  ctkTransferFunctionView& view = barsView.View;
  ctkTransferFunctionBarsItem* bars = barsView.Bars;
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QCOMPARE(view.scene()->sceneRect(), QRectF(0, 0, 400, 100));
  QCOMPARE(bars->rect(), QRectF(0, 0, 400, 100));

  resizeViewport(view, QSize(600, 150));
  QTRY_COMPARE(view.scene()->sceneRect(), QRectF(0, 0, 600, 150));
  QCOMPARE(bars->boundingRect(), QRectF(0, 0, 600, 150));
  QVERIFY(!view.horizontalScrollBar()->isVisible());
  QVERIFY(!view.verticalScrollBar()->isVisible());
  const QImage image = viewportImage(view);
  QCOMPARE(image.size(), QSize(600, 150));
  // At 600 pixels a bin is 150 wide. Column 375 is the middle of bin 2, whose count 4 fills the
  // 150 rows; 225 is the middle of bin 1, where 2 of 4 gives 75.
  QCOMPARE(heightOf(image, 375, Qt::red), 150);
  QCOMPARE(heightOf(image, 225, Qt::red), 75);

  // Outside a scene an item covers nothing.
  view.scene()->removeItem(bars);
  QCOMPARE(bars->rect(), QRectF());
  // removeItem() hands ownership back to the caller, so the item has to be deleted here. BarsView
  // does not touch its Bars pointer when destroyed.
  delete bars;
}

void ctkTransferFunctionViewTest::nothingToDrawDrawsNothing_data()
{
  QTest::addColumn<QString>("kind");
  QTest::newRow("histogram whose bins are all empty") << "empty bins";
  QTest::newRow("histogram without bins") << "no bins";
  QTest::newRow("colour function without points") << "no points";
  QTest::newRow("colour function of a single point") << "one point";
}

void ctkTransferFunctionViewTest::nothingToDrawDrawsNothing()
{
  QFETCH(QString, kind);
  // Three zero counts have a range but a maximum of 0, while no counts at all have neither;
  // scaling the bars has to cope with both.
  CountsHistogram histogram(kind == "empty bins" ? QVector<int>{ 0, 0, 0 } : QVector<int>{});
  RampFunction ramp;
  if (kind == "one point")
  {
    ramp.Points = { { 5., Qt::red } };
  }
  ctkTransferFunctionView view;
  resizeViewport(view, QSize(400, 100));
  view.setBackgroundBrush(Qt::white);
  ctkTransferFunctionItem* item = nullptr;
  // The kind doubles as a switch: text containing "bins" selects the bars, anything else the
  // gradient. A new row has to follow this.
  if (kind.contains("bins"))
  {
    item = new ctkTransferFunctionBarsItem(&histogram);
  }
  else
  {
    item = new ctkTransferFunctionGradientItem(&ramp);
  }
  view.scene()->addItem(item);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));

  const QImage image = viewportImage(view);
  // A single point is a colour over no range: its colour everywhere.
  const QColor expected = kind == "one point" ? QColor(Qt::red) : QColor(Qt::white);
  for (const QPoint& pixel : { QPoint(0, 0), QPoint(200, 50), QPoint(399, 99) })
  {
    QCOMPARE(image.pixelColor(pixel), expected);
  }
}

void ctkTransferFunctionViewTest::barsOverTheGradientScreenshot()
{
  RampFunction ramp;
  ramp.Points = { { 0., Qt::black }, { 60., Qt::black }, { 180., Qt::white }, { 255., Qt::white } };
  QVector<int> counts;
  for (int i = 0; i < 64; ++i)
  {
    // The first 8 bins set the maximum of 300. The others lie between 40 and 129, for example 40 +
    // 296 % 90 = 66 for bin 8, so no bin is empty and the bottom row has a bar in each.
    counts.append(i < 8 ? 300 : 40 + (i * 37) % 90);
  }
  CountsHistogram histogram(counts);
  ctkTransferFunctionView view;
  view.setMinimumSize(0, 100);
  view.resize(300, 100);
  view.scene()->addItem(new ctkTransferFunctionGradientItem(&ramp));
  // Items of equal Z value are stacked in the order they were added, so the bars have to come
  // after the gradient to lie on top.
  view.scene()->addItem(new ctkTransferFunctionBarsItem(&histogram));
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  const QImage image = view.grab().toImage();
  QVERIFY(image.save("TransferFunctionView.png"));
  // The default bar colour shows over black and white alike.
  const int bottom = image.height() - 1 - view.frameWidth();
  QVERIFY(image.pixelColor(5, bottom) != QColor(Qt::black));
  QVERIFY(image.pixelColor(image.width() - 6, bottom) != QColor(Qt::white));
}

QTEST_MAIN(ctkTransferFunctionViewTest)
#include "ctkTransferFunctionViewTest.moc"
