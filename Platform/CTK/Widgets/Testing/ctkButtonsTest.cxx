/*
 * Exercises button-like widgets by sending clicks to chosen positions and comparing visibility,
 * height, signal counts and pixels. Each test builds its own widgets and waits for exposure before
 * clicking with the mouse or measuring laid-out heights. Heights that depend on a layout are
 * polled with the QTRY macros, because layouts settle through the event loop. Modal dialogs are
 * answered by a zero timer queued before the click that opens them, as that click does not return
 * until the dialog closes.
 */
#include "ctkCheckBox.h"
#include "ctkCheckablePushButton.h"
#include "ctkCollapsibleButton.h"
#include "ctkCollapsibleGroupBox.h"
#include "ctkColorPickerButton.h"
#include "ctkFontButton.h"
#include "ctkMenuButton.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

/// Buttons and button-like containers.
class ctkButtonsTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void collapsibleHidesAndShowsItsContents();
  void collapsibleTogglesOnlyFromItsHeader();
  void collapsibleKeepsLateChildrenHidden();
  void collapsedContentsStayHiddenWhenShown_data();
  void collapsedContentsStayHiddenWhenShown();
  void collapsibleSectionScreenshot();

  void colorPickerShowsAndReportsItsColor();
  void colorPickerChoosesInTheDialog_data();
  void colorPickerChoosesInTheDialog();

  void collapsibleGroupBoxHidesItsContents();
  void fontButtonShowsAndChoosesAFont();
  void checkablePushButtonBox_data();
  void checkablePushButtonBox();
  void checkBoxWithIconIndicator();
  void menuButtonOpensItsMenuFromTheArrow_data();
  void menuButtonOpensItsMenuFromTheArrow();
};

namespace
{
/// Answers the next modal colour dialog with \a color, or cancels it when invalid.
void answerColorDialog(const QColor& color)
{
  // The timer fires inside the dialog's own event loop, so this function must be called before the
  // dialog opens. The lambda runs after this function has returned and therefore holds its own
  // copy of the colour.
  QTimer::singleShot(0,
                     [color]()
                     {
                       QColorDialog* dialog =
                         qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                       QVERIFY(dialog);
                       // Setting the colour and accepting from code relies on Qt's own dialog
                       // rather than the platform's.
                       QVERIFY(dialog->testOption(QColorDialog::DontUseNativeDialog));
                       if (color.isValid())
                       {
                         // accept() takes the dialog's current colour as the selected one, so the
                         // colour has to be set first.
                         dialog->setCurrentColor(color);
                         dialog->accept();
                       }
                       else
                       {
                         dialog->reject();
                       }
                     });
}

/// A section holding a label and a line edit, inside a window with room to grow.
struct Section
{
  Section()
  {
    // The stretch below the button absorbs the spare height of the window, so the button can
    // shrink and grow with its contents instead of filling the 400 pixels.
    this->Window.resize(300, 400);
    QVBoxLayout* windowLayout = new QVBoxLayout(&this->Window);
    // The doubled ampersand displays as one; a single one would mark a keyboard mnemonic.
    this->Button = new ctkCollapsibleButton("Help && Acknowledgement");
    QFormLayout* form = new QFormLayout(this->Button);
    this->Label = new QLabel("Name:");
    this->Edit = new QLineEdit("Segment_1");
    form->addRow(this->Label, this->Edit);
    windowLayout->addWidget(this->Button);
    windowLayout->addStretch(1);
  }
  // Owns the widgets below through Qt's parent chain: the layouts reparent the button to the
  // window and the label and edit to the button. The raw pointers are valid as long as the Section
  // lives and must not be deleted separately.
  QWidget Window;
  ctkCollapsibleButton* Button;
  QLabel* Label;
  QLineEdit* Edit;
};
} // namespace

// Collapses and expands through both setCollapsed() and the checked property, which are two views
// of one state: checked means expanded. The expanded height measured at the start is what a later
// expansion must restore.
void ctkButtonsTest::collapsibleHidesAndShowsItsContents()
{
  Section section;
  ctkCollapsibleButton* button = section.Button;
  QVERIFY(button->inherits("ctkCollapsibleButton"));
  QVERIFY(button->isChecked());
  QVERIFY(!button->collapsed());
  section.Window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&section.Window));
  const int expandedHeight = button->height();
  QVERIFY(section.Edit->isVisible());
  // bottom() is the last pixel row inside the header, so the contents may not start above it.
  QVERIFY(section.Edit->y() >= button->headerRect().bottom());

  // A child hidden by the caller stays hidden when the section expands.
  QLabel* hidden = new QLabel("hidden", button);
  // An explicit hide, made while the section is expanded; it has to survive the collapse and
  // expansion that follow.
  hidden->hide();

  QSignalSpy spy(button, SIGNAL(contentsCollapsed(bool)));
  button->setCollapsed(true);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.last().at(0).toBool(), true);
  QVERIFY(!button->isChecked());
  QVERIFY(!section.Edit->isVisible());
  QVERIFY(!section.Label->isVisible());
  // Collapsed, the button keeps its header plus collapsedHeight() pixels. The layout applies this
  // through events, hence the polling.
  QTRY_COMPARE(button->height(), button->headerRect().height() + button->collapsedHeight());
  QVERIFY(button->height() < expandedHeight);

  button->setProperty("checked", true);
  QCOMPARE(spy.count(), 2);
  QVERIFY(section.Edit->isVisible());
  QVERIFY(section.Label->isVisible());
  QVERIFY(!hidden->isVisible());
  QTRY_COMPARE(button->height(), expandedHeight);

  // With no collapsed height left, the header alone remains, so the expected height loses its
  // second term.
  button->setCollapsedHeight(0);
  button->setCollapsed(true);
  QTRY_COMPARE(button->height(), button->headerRect().height());
}

void ctkButtonsTest::collapsibleTogglesOnlyFromItsHeader()
{
  Section section;
  section.Window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&section.Window));
  ctkCollapsibleButton* button = section.Button;
  // Three pixels above the bottom edge lies in the contents area. The event goes straight to the
  // button, so the button itself has to tell contents from header.
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                    QPoint(button->width() / 2, button->height() - 3));
  QVERIFY(!button->collapsed());
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->headerRect().center());
  QVERIFY(button->collapsed());
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->headerRect().center());
  QVERIFY(!button->collapsed());
}

// Adds children to a section that is already collapsed and on screen, once through the form layout
// and once by naming the button as parent.
void ctkButtonsTest::collapsibleKeepsLateChildrenHidden()
{
  Section section;
  section.Button->setCollapsed(true);
  section.Window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&section.Window));
  QLineEdit* late = new QLineEdit;
  static_cast<QFormLayout*>(section.Button->layout())->addRow("Late:", late);
  QLabel* child = new QLabel("child", section.Button);
  // A layout shows a widget added to a visible parent by a queued call. Without processing events,
  // the checks below would pass before that call had its chance to reveal the row.
  QApplication::processEvents();
  QVERIFY(!late->isVisible());
  QVERIFY(!child->isVisible());
  section.Button->setCollapsed(false);
  QVERIFY(late->isVisible());
  // Qt does not show a child by itself when it is created under a visible parent, so the expansion
  // has to do it.
  QVERIFY(child->isVisible());
}

void ctkButtonsTest::collapsedContentsStayHiddenWhenShown_data()
{
  // Both containers go through the same body and must follow the same rules.
  QTest::addColumn<bool>("groupBox");
  QTest::newRow("collapsible button") << false;
  QTest::newRow("collapsible group box") << true;
}

// A row a caller shows while the section is collapsed (a module updating its form) squeezed
// itself into the header.
void ctkButtonsTest::collapsedContentsStayHiddenWhenShown()
{
  QFETCH(bool, groupBox);
  QWidget window;
  window.resize(300, 400);
  QVBoxLayout* layout = new QVBoxLayout(&window);
  // Exactly one of button and box is set, according to the row. The code below reaches it through
  // container and setCollapsed, so it needs no further case distinction.
  ctkCollapsibleButton* button =
    groupBox ? nullptr : new ctkCollapsibleButton("Volume Information");
  ctkCollapsibleGroupBox* box =
    groupBox ? new ctkCollapsibleGroupBox("Volume Information") : nullptr;
  QWidget* container = groupBox ? static_cast<QWidget*>(box) : button;
  const auto setCollapsed = [=](bool collapsed)
  { groupBox ? box->setCollapsed(collapsed) : button->setCollapsed(collapsed); };
  QFormLayout* form = new QFormLayout(container);
  form->addRow("Name:", new QLineEdit("head"));
  QFrame* conversion = new QFrame;
  new QLineEdit("Convert to label map:", conversion);
  // Hidden before it joins the form, so adding the row does not show it and the window first
  // appears without it.
  conversion->setVisible(false);
  form->addRow(conversion);
  layout->addWidget(container);
  layout->addStretch(1);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  setCollapsed(true);
  // An upper bound serves both containers; the exact height reached is kept to detect any growth
  // later.
  QTRY_VERIFY(container->height() < 60);
  const int collapsedHeight = container->height();

  conversion->setVisible(true);
  QApplication::processEvents();
  // isHidden() reads the widget's own state, not that of its parents, so the container must have
  // hidden the frame itself again.
  QVERIFY(conversion->isHidden());
  QCOMPARE(container->height(), collapsedHeight);
  setCollapsed(false);
  // The request to show, made while collapsed, is remembered and takes effect on expansion.
  QVERIFY(conversion->isVisible());
  QTRY_VERIFY(container->height() > collapsedHeight);

  // Shown, then hidden again by the caller while collapsed: it stays hidden on expansion, also
  // after the window was hidden and shown in between.
  setCollapsed(true);
  conversion->setVisible(true);
  conversion->setVisible(false);
  window.hide();
  window.show();
  QVERIFY(conversion->isHidden());
  setCollapsed(false);
  QVERIFY(conversion->isHidden());
  // The first row's field was not touched by the caller, so it must come back while the frame
  // stays hidden.
  QVERIFY(form->itemAt(0, QFormLayout::FieldRole)->widget()->isVisible());
}

// Saves the section expanded and collapsed, then reads the files back to compare their sizes and
// look for text in the header.
void ctkButtonsTest::collapsibleSectionScreenshot()
{
  Section section;
  section.Button->setContentsFrameShape(QFrame::StyledPanel);
  section.Window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&section.Window));
  // The folder and both pictures are deleted when this object goes out of scope.
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString expandedFile = folder.filePath("expanded.png");
  QVERIFY(section.Button->grab().save(expandedFile));
  section.Button->setCollapsed(true);
  // Grabbing before the layout has settled could still capture the expanded height.
  QTRY_COMPARE(section.Button->height(),
               section.Button->headerRect().height() + section.Button->collapsedHeight());
  const QString collapsedFile = folder.filePath("collapsed.png");
  QVERIFY(section.Button->grab().save(collapsedFile));

  const QImage expanded(expandedFile);
  const QImage collapsed(collapsedFile);
  QCOMPARE(expanded.width(), collapsed.width());
  QVERIFY(collapsed.height() < expanded.height());
  // The header shows its text: more than one colour in its middle row.
  const int row = section.Button->headerRect().center().y();
  QSet<QRgb> colors;
  for (int x = 0; x < collapsed.width(); ++x)
  {
    colors.insert(collapsed.pixel(x, row));
  }
  // Requires at least three distinct colours, so a flat header, or one with a single extra colour,
  // fails.
  QVERIFY(colors.size() > 2);
}

void ctkButtonsTest::colorPickerShowsAndReportsItsColor()
{
  ctkColorPickerButton button;
  QSignalSpy spy(&button, SIGNAL(colorChanged(QColor)));
  button.setColor(QColor(68, 172, 100));
  button.setColor(QColor(68, 172, 100));
  // Two identical calls give one signal, because setting the present colour is no change.
  QCOMPARE(spy.count(), 1);
  // The name is the hexadecimal form: 68 is 44, 172 is ac and 100 is 64.
  QCOMPARE(button.text(), QString("#44ac64"));
  QVERIFY(!button.icon().isNull());
  button.setDisplayColorName(false);
  QCOMPARE(button.text(), QString());
  button.setColor(Qt::red);
  QCOMPARE(button.text(), QString());
  QCOMPARE(button.property("color").value<QColor>(), QColor(Qt::red));
  // 12 is the two flags of the next check combined into one number, so this fixes the numeric
  // value that callers may pass.
  button.setDialogOptions(ctkColorPickerButton::ColorDialogOptions(12));
  QCOMPARE(button.dialogOptions(),
           ctkColorPickerButton::DontUseNativeDialog | ctkColorPickerButton::UseCTKColorDialog);
}

void ctkButtonsTest::colorPickerChoosesInTheDialog_data()
{
  QTest::addColumn<bool>("checkable");
  QTest::addColumn<QColor>("answer");
  QTest::addColumn<QColor>("expected");
  QTest::newRow("chosen colour is taken") << false << QColor(Qt::blue) << QColor(Qt::blue);
  // A default-constructed QColor is invalid, which makes answerColorDialog() cancel; green is the
  // colour the test sets beforehand.
  QTest::newRow("cancel keeps the colour") << false << QColor() << QColor(Qt::green);
  QTest::newRow("checkable button opens and unchecks")
    << true << QColor(Qt::yellow) << QColor(Qt::yellow);
}

void ctkButtonsTest::colorPickerChoosesInTheDialog()
{
  QFETCH(bool, checkable);
  QFETCH(QColor, answer);
  QFETCH(QColor, expected);
  ctkColorPickerButton button;
  button.setCheckable(checkable);
  button.setColor(Qt::green);
  button.show();
  QVERIFY(QTest::qWaitForWindowExposed(&button));
  // Attached after the initial green is set, so the count covers only what the dialog causes: one
  // signal for a choice, none for a cancel.
  QSignalSpy spy(&button, SIGNAL(colorChanged(QColor)));
  answerColorDialog(answer);
  QTest::mouseClick(&button, Qt::LeftButton);
  QCOMPARE(button.color(), expected);
  QCOMPARE(spy.count(), answer.isValid() ? 1 : 0);
  // A click normally toggles a checkable button; this one must be unchecked again once the dialog
  // has closed.
  QVERIFY(!button.isChecked());
}

// Follows a group box from expanded to collapsed and back, using its check state as the expansion
// state and its title as the click target.
void ctkButtonsTest::collapsibleGroupBoxHidesItsContents()
{
  QWidget window;
  window.resize(300, 400);
  QVBoxLayout* layout = new QVBoxLayout(&window);
  ctkCollapsibleGroupBox* box = new ctkCollapsibleGroupBox("Slice viewer defaults");
  QFormLayout* form = new QFormLayout(box);
  QLineEdit* edit = new QLineEdit("Axial");
  form->addRow("View orientation:", edit);
  layout->addWidget(box);
  layout->addStretch(1);
  QVERIFY(box->isCheckable());
  QVERIFY(box->isChecked());
  QCOMPARE(box->collapsedHeight(), 14);
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  const int expanded = box->height();

  QSignalSpy toggled(box, SIGNAL(toggled(bool)));
  box->setCollapsed(true);
  QCOMPARE(toggled.count(), 1);
  QVERIFY(!box->isChecked());
  QVERIFY(!edit->isVisible());
  QTRY_VERIFY(box->height() < expanded);
  const int collapsed = box->height();
  box->setCollapsedHeight(7);
  // Lowering the collapsed height from 14 to 7 must shrink the box by exactly that difference,
  // whatever height the style gives the title.
  QTRY_COMPARE(box->height(), collapsed - 7);

  // A click on the title expands it again, children enabled.
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(30, 8));
  QVERIFY(!box->collapsed());
  QVERIFY(edit->isVisible());
  // QGroupBox disables its children when unchecked, so being visible again is not enough to show
  // they are usable.
  QVERIFY(edit->isEnabled());
  QTRY_COMPARE(box->height(), expanded);
}

void ctkButtonsTest::fontButtonShowsAndChoosesAFont()
{
  QFont font("DejaVu Sans", 11);
  ctkFontButton button(font);
  QCOMPARE(button.currentFont(), font);
  QCOMPARE(button.text(), QString("DejaVu Sans, 11pt"));
  QSignalSpy spy(&button, SIGNAL(currentFontChanged(QFont)));
  button.setCurrentFont(font);
  // Setting the font the button already has is no change and sends no signal.
  QCOMPARE(spy.count(), 0);
  QFont larger = font;
  larger.setPointSize(14);
  QTimer::singleShot(0,
                     [larger]()
                     {
                       QFontDialog* dialog =
                         qobject_cast<QFontDialog*>(QApplication::activeModalWidget());
                       QVERIFY(dialog);
                       QVERIFY(dialog->testOption(QFontDialog::DontUseNativeDialog));
                       dialog->setCurrentFont(larger);
                       dialog->accept();
                     });
  // click() returns after the timer has accepted the dialog, so the results can be checked at
  // once.
  button.click();
  QCOMPARE(spy.count(), 1);
  QCOMPARE(button.currentFont().pointSize(), 14);
  QCOMPARE(button.text(), QString("DejaVu Sans, 14pt"));
}

void ctkButtonsTest::checkablePushButtonBox_data()
{
  QTest::addColumn<bool>("controlsButton");
  QTest::addColumn<bool>("userCheckable");
  QTest::addColumn<bool>("boxShown");
  QTest::addColumn<Qt::CheckState>("stateAfterBoxClick");
  QTest::addColumn<int>("clicksOfUncheckedBody");
  // With the box in control, the body ignores clicks until the box is checked, hence 0. In the
  // other two rows the body reacts from the start, hence 1.
  QTest::newRow("box controls the button") << true << true << true << Qt::Checked << 0;
  QTest::newRow("independent box") << false << true << true << Qt::Checked << 1;
  // No box is shown in this row, so its state column is not used.
  QTest::newRow("plain checkable push button") << false << false << false << Qt::Unchecked << 1;
}

void ctkButtonsTest::checkablePushButtonBox()
{
  QFETCH(bool, controlsButton);
  QFETCH(bool, userCheckable);
  QFETCH(bool, boxShown);
  QFETCH(Qt::CheckState, stateAfterBoxClick);
  QFETCH(int, clicksOfUncheckedBody);
  ctkCheckablePushButton button("To load");
  button.setCheckable(true);
  button.setCheckBoxControlsButton(controlsButton);
  button.setCheckBoxUserCheckable(userCheckable);
  button.resize(150, 30);
  button.show();
  QVERIFY(QTest::qWaitForWindowExposed(&button));
  QCOMPARE(button.checkBoxRect().isValid(), boxShown);

  QSignalSpy clicked(&button, SIGNAL(clicked(bool)));
  QSignalSpy state(&button, SIGNAL(checkStateChanged(Qt::CheckState)));
  // Ten pixels from the right edge and halfway down the 30 pixel height, this click is meant for
  // the body and not the box.
  QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(button.width() - 10, 15));
  QCOMPARE(clicked.count(), clicksOfUncheckedBody);

  if (boxShown)
  {
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, button.checkBoxRect().center());
    QCOMPARE(button.checkState(), stateAfterBoxClick);
    QCOMPARE(state.count(), 1);
    QCOMPARE(clicked.count(), clicksOfUncheckedBody); // the box is not the button
    // Checked, the body works.
    QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(button.width() - 10, 15));
    // Counts over the three clicks run 0, 0, 1 when the box controls the button and 1, 1, 2 when
    // it is independent.
    QCOMPARE(clicked.count(), clicksOfUncheckedBody + 1);
  }
  else
  {
    // Without a box, the body click above toggled the button as on any checkable push button.
    QVERIFY(button.isChecked());
  }
  button.setCheckState(Qt::Unchecked);
  // Attached after the return to Unchecked. The state then changes twice, to partial and to
  // checked, yet the on/off value may flip just once.
  QSignalSpy toggled(&button, SIGNAL(checkBoxToggled(bool)));
  button.setCheckState(Qt::PartiallyChecked);
  button.setCheckState(Qt::Checked);
  QCOMPARE(toggled.count(), 1);
}

void ctkButtonsTest::checkBoxWithIconIndicator()
{
  QPixmap off(21, 21);
  off.fill(Qt::black);
  QPixmap on(21, 21);
  on.fill(Qt::green);
  QIcon icon;
  // The Off and On pictures stand for unchecked and checked; two plain colours let one pixel tell
  // which was painted.
  icon.addPixmap(off, QIcon::Normal, QIcon::Off);
  icon.addPixmap(on, QIcon::Normal, QIcon::On);
  ctkCheckBox box;
  box.setIndicatorIcon(icon);
  box.setIndicatorIconSize(QSize(21, 21));
  // With an icon and no text, the hint is the icon size with no margin, so after the resize the
  // icon fills the widget and pixel (10, 10) is its centre.
  QCOMPARE(box.sizeHint(), QSize(21, 21));
  box.resize(box.sizeHint());
  QCOMPARE(box.grab().toImage().pixelColor(10, 10), QColor(Qt::black));
  box.setChecked(true);
  QCOMPARE(box.grab().toImage().pixelColor(10, 10), QColor(Qt::green));
  box.show();
  QVERIFY(QTest::qWaitForWindowExposed(&box));
  // Near the lower right corner of the 21 pixel square: the icon must react over its area and not
  // just around the middle.
  QTest::mouseClick(&box, Qt::LeftButton, Qt::NoModifier, QPoint(18, 18));
  QVERIFY(!box.isChecked());

  ctkCheckBox plain;
  plain.setText("Visible");
  // Without an indicator icon the size must match that of a plain QCheckBox with the same text.
  QCOMPARE(plain.sizeHint(), QCheckBox("Visible").sizeHint());
}

void ctkButtonsTest::menuButtonOpensItsMenuFromTheArrow_data()
{
  QTest::addColumn<bool>("checkable");
  QTest::newRow("plain, as the representation list's Create") << false;
  QTest::newRow("checkable, as AutoRun") << true;
}

// Checks that the menu adds an arrow part to the button, that body and arrow respond separately,
// and that removing the menu gives the whole area back to the body.
void ctkButtonsTest::menuButtonOpensItsMenuFromTheArrow()
{
  QFETCH(bool, checkable);
  ctkMenuButton button("AutoRun");
  button.setCheckable(checkable);
  QMenu* menu = new QMenu("AutoRun", &button);
  menu->addAction("AutoRun on parameter changes")->setCheckable(true);
  // Measured before the menu is set, while there is no arrow part, to show that the menu widens
  // the button.
  const int plainWidth = button.sizeHint().width();
  QVERIFY(button.arrowRect().isEmpty());
  button.setMenu(menu);
  QCOMPARE(button.menu(), menu);
  QVERIFY(button.sizeHint().width() > plainWidth);
  button.resize(button.sizeHint());
  button.show();
  QVERIFY(QTest::qWaitForWindowExposed(&button));
  const QRect arrow = button.arrowRect();
  // QRect::right() is left + width - 1, so an arrow flush with the edge ends at width() - 1.
  QCOMPARE(arrow.right(), button.width() - 1);
  QVERIFY(arrow.width() >= 10 && arrow.width() <= 20);

  QSignalSpy clicked(&button, SIGNAL(clicked()));
  QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button.height() / 2));
  QCOMPARE(clicked.count(), 1);
  // The body click checks a checkable button and leaves a plain one unchecked, so the expected
  // state equals the row's value.
  QCOMPARE(button.isChecked(), checkable);
  QVERIFY(!menu->isVisible());
  QVERIFY(!button.isMenuOpened());

  QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, arrow.center());
  QTRY_VERIFY(menu->isVisible());
  QVERIFY(button.isMenuOpened());
  // Still the one click from the body: the arrow opens the menu without sending clicked() or
  // toggling the button.
  QCOMPARE(clicked.count(), 1);
  QCOMPARE(button.isChecked(), checkable);
  // The menu opens at or below the button's lower edge, compared in global coordinates because a
  // menu is a window of its own.
  QVERIFY(menu->geometry().top() >= button.mapToGlobal(QPoint(0, button.height())).y());
  menu->close();
  QVERIFY(!button.isMenuOpened());

  // The arrow part looks different from the body: a separator and an arrow.
  const QImage image = button.grab().toImage();
  QSet<QRgb> arrowColors;
  for (int x = arrow.left(); x <= arrow.right(); ++x)
  {
    arrowColors.insert(image.pixel(x, arrow.center().y()));
  }
  QVERIFY(arrowColors.size() > 2);

  button.setMenu(nullptr);
  QVERIFY(button.arrowRect().isEmpty());
  // The old arrow position now belongs to the body, so the same point that opened the menu raises
  // the count from 1 to 2.
  QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, arrow.center());
  QCOMPARE(clicked.count(), 2);
}

QTEST_MAIN(ctkButtonsTest)
#include "ctkButtonsTest.moc"
