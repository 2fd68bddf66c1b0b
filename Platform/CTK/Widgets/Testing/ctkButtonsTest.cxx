#include "ctkCollapsibleButton.h"
#include "ctkColorPickerButton.h"

#include <QApplication>
#include <QColorDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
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
  void collapsibleSectionScreenshot();

  void colorPickerShowsAndReportsItsColor();
  void colorPickerChoosesInTheDialog_data();
  void colorPickerChoosesInTheDialog();
};

namespace
{
/// Answers the next modal colour dialog with \a color, or cancels it when invalid.
void answerColorDialog(const QColor& color)
{
  QTimer::singleShot(0,
                     [color]()
                     {
                       QColorDialog* dialog =
                         qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                       QVERIFY(dialog);
                       QVERIFY(dialog->testOption(QColorDialog::DontUseNativeDialog));
                       if (color.isValid())
                       {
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
    this->Window.resize(300, 400);
    QVBoxLayout* windowLayout = new QVBoxLayout(&this->Window);
    this->Button = new ctkCollapsibleButton("Help && Acknowledgement");
    QFormLayout* form = new QFormLayout(this->Button);
    this->Label = new QLabel("Name:");
    this->Edit = new QLineEdit("Segment_1");
    form->addRow(this->Label, this->Edit);
    windowLayout->addWidget(this->Button);
    windowLayout->addStretch(1);
  }
  QWidget Window;
  ctkCollapsibleButton* Button;
  QLabel* Label;
  QLineEdit* Edit;
};
} // namespace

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
  QVERIFY(section.Edit->y() >= button->headerRect().bottom());

  // A child hidden by the caller stays hidden when the section expands.
  QLabel* hidden = new QLabel("hidden", button);
  hidden->hide();

  QSignalSpy spy(button, SIGNAL(contentsCollapsed(bool)));
  button->setCollapsed(true);
  QCOMPARE(spy.count(), 1);
  QCOMPARE(spy.last().at(0).toBool(), true);
  QVERIFY(!button->isChecked());
  QVERIFY(!section.Edit->isVisible());
  QVERIFY(!section.Label->isVisible());
  QTRY_COMPARE(button->height(), button->headerRect().height() + button->collapsedHeight());
  QVERIFY(button->height() < expandedHeight);

  button->setProperty("checked", true);
  QCOMPARE(spy.count(), 2);
  QVERIFY(section.Edit->isVisible());
  QVERIFY(section.Label->isVisible());
  QVERIFY(!hidden->isVisible());
  QTRY_COMPARE(button->height(), expandedHeight);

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
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier,
                    QPoint(button->width() / 2, button->height() - 3));
  QVERIFY(!button->collapsed());
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->headerRect().center());
  QVERIFY(button->collapsed());
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->headerRect().center());
  QVERIFY(!button->collapsed());
}

void ctkButtonsTest::collapsibleKeepsLateChildrenHidden()
{
  Section section;
  section.Button->setCollapsed(true);
  section.Window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&section.Window));
  QLineEdit* late = new QLineEdit;
  static_cast<QFormLayout*>(section.Button->layout())->addRow("Late:", late);
  QLabel* child = new QLabel("child", section.Button);
  QApplication::processEvents();
  QVERIFY(!late->isVisible());
  QVERIFY(!child->isVisible());
  section.Button->setCollapsed(false);
  QVERIFY(late->isVisible());
  QVERIFY(child->isVisible());
}

void ctkButtonsTest::collapsibleSectionScreenshot()
{
  Section section;
  section.Button->setContentsFrameShape(QFrame::StyledPanel);
  section.Window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&section.Window));
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QString expandedFile = folder.filePath("expanded.png");
  QVERIFY(section.Button->grab().save(expandedFile));
  section.Button->setCollapsed(true);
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
  QVERIFY(colors.size() > 2);
}

void ctkButtonsTest::colorPickerShowsAndReportsItsColor()
{
  ctkColorPickerButton button;
  QSignalSpy spy(&button, SIGNAL(colorChanged(QColor)));
  button.setColor(QColor(68, 172, 100));
  button.setColor(QColor(68, 172, 100));
  QCOMPARE(spy.count(), 1);
  QCOMPARE(button.text(), QString("#44ac64"));
  QVERIFY(!button.icon().isNull());
  button.setDisplayColorName(false);
  QCOMPARE(button.text(), QString());
  button.setColor(Qt::red);
  QCOMPARE(button.text(), QString());
  QCOMPARE(button.property("color").value<QColor>(), QColor(Qt::red));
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
  QSignalSpy spy(&button, SIGNAL(colorChanged(QColor)));
  answerColorDialog(answer);
  QTest::mouseClick(&button, Qt::LeftButton);
  QCOMPARE(button.color(), expected);
  QCOMPARE(spy.count(), answer.isValid() ? 1 : 0);
  QVERIFY(!button.isChecked());
}

QTEST_MAIN(ctkButtonsTest)
#include "ctkButtonsTest.moc"
