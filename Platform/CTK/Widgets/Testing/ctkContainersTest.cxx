/*
 * Checks a layout that places widgets in wrapping rows or columns, and a frame that the user
 * resizes by dragging a grip. The row and column tests hand a rectangle straight to the layout and
 * compare exact positions, without showing a window. The frame tests need shown windows and wait
 * for results, since a new size hint reaches the surrounding layout through the event loop.
 * Helpers supply buttons of known size and a complete press, move and release of the mouse.
 */
#include "ctkExpandableWidget.h"
#include "ctkFlowLayout.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QVBoxLayout>

/// Containers that arrange or resize their contents: the flow layout and the
/// expandable widget.
class ctkContainersTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void flowWrapsIntoRows_data();
  void flowWrapsIntoRows();
  void flowFillsColumnsWhenVertical();
  void flowSkipsHiddenWidgets();
  void replaceLayoutKeepsOrderMarginsAndSpacing();
  void expandableFollowsTheGrip_data();
  void expandableFollowsTheGrip();
  void expandableGripBelowTheContents();
};

namespace
{
/// A button whose size hint is given, as small as it likes otherwise.
class SizedButton : public QPushButton
{
public:
  SizedButton(const QString& text, const QSize& hint)
    : QPushButton(text)
    , Hint(hint)
  {
  }
  // A fixed hint keeps the expected positions free of the style and font in use.
  QSize sizeHint() const override { return this->Hint; }
  // Keeps the button's own text from setting a minimum that would disturb the sizes under test.
  QSize minimumSizeHint() const override { return QSize(0, 0); }

private:
  QSize Hint;
};

/// Ten 50 x 20 buttons (the first \a firstWidth wide) in a flow layout.
struct Buttons
{
  explicit Buttons(int firstWidth = 50)
  {
    // The widget owns the layout and, once they are added, the buttons. The raw pointers in this
    // struct are therefore just for looking things up.
    this->Layout = new ctkFlowLayout(&this->Widget);
    for (int i = 0; i < 10; ++i)
    {
      QPushButton* button =
        new SizedButton(QString::number(i), QSize(i == 0 ? firstWidth : 50, 20));
      this->Layout->addWidget(button);
      this->List.append(button);
    }
  }
  /// The distinct tops (rows) or lefts (columns) of the buttons, in order.
  QList<int> lines(bool rows) const
  {
    QList<int> lines;
    for (QPushButton* button : this->List)
    {
      const int position = rows ? button->y() : button->x();
      // Positions are kept in the order they first appear, so rows of 4, 4 and 2 buttons with tops
      // 25 pixels apart give 0, 25, 50.
      if (!lines.contains(position))
      {
        lines.append(position);
      }
    }
    return lines;
  }
  QWidget Widget;
  ctkFlowLayout* Layout;
  QList<QPushButton*> List;
};

/// Drags \a grip by \a offset with the left button.
void drag(QWidget* grip, const QPoint& offset)
{
  const QPoint start = grip->rect().center();
  const QPoint end = start + offset;
  // The events go to the grip directly and are handled before sendEvent() returns. In the move
  // that follows, no button is the cause, but the left one is listed as held, which is how Qt
  // describes a drag.
  QMouseEvent press(QEvent::MouseButtonPress, start, grip->mapToGlobal(start), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grip, &press);
  // The grip moves with the frame it resizes: positions are the pointer's
  // on the screen.
  QMouseEvent move(QEvent::MouseMove, end, grip->mapToGlobal(start) + offset, Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(grip, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, end, grip->mapToGlobal(start) + offset,
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(grip, &release);
}
} // namespace

void ctkContainersTest::flowWrapsIntoRows_data()
{
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("spacing");
  QTest::addColumn<int>("verticalSpacing");
  QTest::addColumn<int>("margin");
  QTest::addColumn<int>("firstWidth");
  QTest::addColumn<bool>("alignItems");
  QTest::addColumn<QList<int>>("rowLengths");

  // Ten buttons and nine gaps take 10 * 50 + 9 * 5 = 545 pixels, less than 600.
  QTest::newRow("one row when wide enough") << 600 << 5 << 5 << 0 << 50 << true << QList<int>{ 10 };
  // 4 * 50 + 3 * 5 = 215, so the fourth button ends exactly at the edge. The next row takes a
  // pixel away to pin down the comparison.
  QTest::newRow("four to a row when four fit exactly")
    << 215 << 5 << 5 << 0 << 50 << true << QList<int>{ 4, 4, 2 };
  QTest::newRow("one pixel less: three to a row")
    << 214 << 5 << 5 << 0 << 50 << true << QList<int>{ 3, 3, 3, 1 };
  // Four would need 4 * 50 + 3 * 10 = 230. The vertical spacing of 7 differs from the horizontal
  // one to catch a mix-up of the two.
  QTest::newRow("wider spacings leave room for fewer")
    << 215 << 10 << 7 << 0 << 50 << true << QList<int>{ 3, 3, 3, 1 };
  // 233 less two margins of 9 leaves 215, the exact fit for four.
  QTest::newRow("margins take room") << 233 << 5 << 5 << 9 << 50 << true << QList<int>{ 4, 4, 2 };
  // Every button takes the width of the widest, so two need 165 and three would need 250.
  QTest::newRow("aligned items are as wide as the widest")
    << 215 << 5 << 5 << 0 << 80 << true << QList<int>{ 2, 2, 2, 2, 2 };
  // The first row holds 80 + 50 + 50 and two gaps, 190 in all, and a fourth would make 245. The
  // second row has no wide button and fits four again.
  QTest::newRow("unaligned items keep their own width")
    << 215 << 5 << 5 << 0 << 80 << false << QList<int>{ 3, 4, 3 };
  // An item too wide for the row is still placed, so no row is left empty.
  QTest::newRow("narrower than an item: one per row")
    << 30 << 5 << 5 << 0 << 50 << true << QList<int>{ 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 };
}

void ctkContainersTest::flowWrapsIntoRows()
{
  QFETCH(int, width);
  QFETCH(int, spacing);
  QFETCH(int, verticalSpacing);
  QFETCH(int, margin);
  QFETCH(int, firstWidth);
  QFETCH(bool, alignItems);
  QFETCH(QList<int>, rowLengths);
  Buttons buttons(firstWidth);
  ctkFlowLayout* layout = buttons.Layout;
  layout->setHorizontalSpacing(spacing);
  layout->setVerticalSpacing(verticalSpacing);
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->setAlignItems(alignItems);
  QVERIFY(layout->hasHeightForWidth());
  const int height = layout->heightForWidth(width);
  layout->setGeometry(QRect(0, 0, width, height));

  const QList<int> rows = buttons.lines(true);
  QCOMPARE(rows.size(), rowLengths.size());
  int first = 0;
  for (int row = 0; row < rows.size(); ++row)
  {
    // The pitch is the button height plus the vertical spacing: tops at 0, 25, 50 for a spacing of
    // 5 and no margin.
    QCOMPARE(rows.at(row), margin + row * (20 + verticalSpacing));
    QPushButton* previous = nullptr;
    for (int i = first; i < first + rowLengths.at(row); ++i)
    {
      QPushButton* button = buttons.List.at(i);
      QCOMPARE(button->y(), rows.at(row));
      // QRect::right() is the last pixel inside the rectangle, hence the + 1. A button covering 0
      // to 49 puts the next one at 50 + 5 = 55.
      const int expectedLeft = previous ? previous->geometry().right() + 1 + spacing : margin;
      QCOMPARE(button->x(), expectedLeft);
      QCOMPARE(button->width(), alignItems ? firstWidth : (i == 0 ? firstWidth : 50));
      previous = button;
    }
    first += rowLengths.at(row);
  }
  // The height promised for the width must end exactly at the last button plus the margin. With a
  // margin of 9 and three rows that is 3 * 20 + 2 * 5 + 18 = 88.
  QCOMPARE(height, buttons.List.last()->geometry().bottom() + 1 + margin);
}

void ctkContainersTest::flowFillsColumnsWhenVertical()
{
  Buttons buttons;
  ctkFlowLayout* layout = buttons.Layout;
  layout->setOrientation(Qt::Vertical);
  layout->setSpacing(5);
  layout->setContentsMargins(0, 0, 0, 0);
  QCOMPARE(layout->spacing(), 5);
  // Columns are filled to the height given, so the width no longer determines the height.
  QVERIFY(!layout->hasHeightForWidth());
  // Three 20-pixel items and two spacings per column.
  layout->setGeometry(QRect(0, 0, 400, 70));
  // Three buttons fit a column, so ten fill 3, 3, 3 and 1. Columns start 50 + 5 pixels apart.
  QCOMPARE(buttons.lines(false), QList<int>({ 0, 55, 110, 165 }));
  QCOMPARE(buttons.List.at(2)->pos(), QPoint(0, 50));
  QCOMPARE(buttons.List.at(3)->pos(), QPoint(55, 0));
  // The hint asks for a single column of 245 pixels, the minimum for just one button.
  QCOMPARE(layout->sizeHint(), QSize(50, 10 * 20 + 9 * 5));
  QCOMPARE(layout->minimumSize(), QSize(50, 20));
}

void ctkContainersTest::flowSkipsHiddenWidgets()
{
  Buttons buttons;
  buttons.Layout->setSpacing(5);
  buttons.Layout->setContentsMargins(0, 0, 0, 0);
  buttons.List.at(1)->hide();
  // A hidden button takes neither its width nor a gap: nine buttons and eight gaps make 490.
  QCOMPARE(buttons.Layout->sizeHint(), QSize(9 * 50 + 8 * 5, 20));
  buttons.Layout->setGeometry(QRect(0, 0, 600, 20));
  // Button 2 moves into the place of hidden button 1, at 50 + 5.
  QCOMPARE(buttons.List.at(2)->x(), 55);
}

void ctkContainersTest::replaceLayoutKeepsOrderMarginsAndSpacing()
{
  QWidget widget;
  QHBoxLayout* box = new QHBoxLayout(&widget);
  box->setContentsMargins(1, 2, 3, 4);
  box->setSpacing(9);
  QList<QWidget*> controls{ new QLineEdit, new QCheckBox("LabelMap"), new QCheckBox("Single File"),
                            new QCheckBox("Centered") };
  for (QWidget* control : controls)
  {
    box->addWidget(control);
  }
  // Turns null when the old layout is deleted. A widget can hold one layout at a time, so the old
  // one has to go before the new one is installed.
  QPointer<QLayout> old = box;

  ctkFlowLayout* flow = ctkFlowLayout::replaceLayout(&widget);
  QVERIFY(flow);
  QVERIFY(!old);
  QCOMPARE(widget.layout(), static_cast<QLayout*>(flow));
  QCOMPARE(flow->count(), controls.size());
  for (int i = 0; i < controls.size(); ++i)
  {
    QCOMPARE(flow->itemAt(i)->widget(), controls.at(i));
    QCOMPARE(controls.at(i)->parentWidget(), &widget);
  }
  QCOMPARE(flow->contentsMargins(), QMargins(1, 2, 3, 4));
  QCOMPARE(flow->horizontalSpacing(), 9);
  QCOMPARE(flow->verticalSpacing(), 9);
  // A widget that already has a flow layout gets that same one back, so calling again is harmless.
  QCOMPARE(ctkFlowLayout::replaceLayout(&widget), flow);

  // The widgets stay laid out, and a deleted one leaves the layout.
  widget.resize(600, 100);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  QCOMPARE(controls.at(0)->pos(), QPoint(1, 2));
  // takeLast() drops the pointer from the list before the widget is deleted, so the list does not
  // dangle and its size is again the count expected of the layout.
  delete controls.takeLast();
  QCOMPARE(flow->count(), controls.size());

  QWidget empty;
  // Without a former layout there is nothing to move, and the widget still gets a flow layout.
  QVERIFY(ctkFlowLayout::replaceLayout(&empty));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed: no widget"));
  QVERIFY(!ctkFlowLayout::replaceLayout(nullptr));
}

void ctkContainersTest::expandableFollowsTheGrip_data()
{
  QTest::addColumn<int>("orientations");
  QTest::addColumn<QSize>("growth");
  QTest::newRow("both ways") << int(Qt::Horizontal | Qt::Vertical) << QSize(30, 50);
  QTest::newRow("vertically only: no width change") << int(Qt::Vertical) << QSize(0, 50);
  QTest::newRow("horizontally only") << int(Qt::Horizontal) << QSize(30, 0);
}

void ctkContainersTest::expandableFollowsTheGrip()
{
  QFETCH(int, orientations);
  QFETCH(QSize, growth);
  QWidget window;
  window.resize(400, 400);
  QVBoxLayout* windowLayout = new QVBoxLayout(&window);
  ctkExpandableWidget* frame = new ctkExpandableWidget;
  frame->setOrientations(Qt::Orientations(orientations));
  frame->setFrameShape(QFrame::StyledPanel);
  QVBoxLayout* frameLayout = new QVBoxLayout(frame);
  frameLayout->addWidget(new QLabel("Segments"));
  // Room to grow both ways: the frame gets its size hint.
  QHBoxLayout* row = new QHBoxLayout;
  row->addWidget(frame);
  // The stretches take up the spare room of the window, so the frame starts at its hint and has
  // space to grow into.
  row->addStretch(1);
  windowLayout->addLayout(row);
  windowLayout->addStretch(1);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  // Both are kept because a dragged direction grows from the actual size, while the other must
  // keep its original hint.
  const QSize hint = frame->sizeHint();
  const QSize size = frame->size();
  QWidget* grip = frame->sizeGrip();
  QVERIFY(grip->isVisible());
  QVERIFY(frame->rect().contains(grip->geometry()));

  drag(grip, QPoint(30, 50));
  // The size reached is kept in the directions dragged.
  QCOMPARE(frame->sizeHint(),
           QSize(growth.width() ? size.width() + growth.width() : hint.width(),
                 growth.height() ? size.height() + growth.height() : hint.height()));
  // The hint changes during the drag, but the window's layout applies it later, so the size is
  // polled.
  QTRY_COMPARE(frame->size(), size + growth);
  // The grip follows the corner.
  QTRY_COMPARE(grip->geometry().bottom(), frame->height() - 1 - frame->frameWidth());

  // It does not shrink below what its contents need.
  drag(grip, QPoint(0, -500));
  // Moving up by 500 exceeds the height of the frame, which must stop at its minimum hint. If just
  // the width may change, the vertical drag is ignored and the hint stays as it was.
  QCOMPARE(frame->sizeHint().height(),
           growth.height() ? frame->minimumSizeHint().height() : hint.height());
}

void ctkContainersTest::expandableGripBelowTheContents()
{
  ctkExpandableWidget frame;
  frame.setProperty("childrenCollapsible", false);
  QVBoxLayout* layout = new QVBoxLayout(&frame);
  // Without margins the label fills the frame, so its last pixel row is 99 at a height of 100.
  layout->setContentsMargins(0, 0, 0, 0);
  QLabel* label = new QLabel("Segments");
  layout->addWidget(label);
  frame.resize(200, 100);
  frame.show();
  QVERIFY(QTest::qWaitForWindowExposed(&frame));
  QWidget* grip = frame.sizeGrip();
  QVERIFY(frame.isSizeGripInside());
  QCOMPARE(label->geometry().bottom(), 99);

  frame.setSizeGripInside(false);
  // With the grip outside, the contents give up a strip as high as the grip. Putting it back
  // inside returns the strip to the label.
  QTRY_COMPARE(label->geometry().bottom(), 99 - grip->height());
  QVERIFY(grip->geometry().top() > label->geometry().bottom());
  frame.setSizeGripInside(true);
  QTRY_COMPARE(label->geometry().bottom(), 99);
}

QTEST_MAIN(ctkContainersTest)
#include "ctkContainersTest.moc"
