/*
 * Exercises a colour dialog that shows a page owned by somebody else as an extra tab, and a button
 * that asks for a colour through that dialog. The registered page, the default tab and the
 * automatic answer are set through static calls, so they outlive a single dialog and would carry
 * over from one test to the next. The fixture therefore resets them and makes a fresh page around
 * every test. A pick travels from the page through its two signals into the dialog, and from there
 * to the button or to the stored colour name.
 */
#include "ctkColorDialog.h"
#include "ctkColorPickerButton.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <memory>

/// A page that picks named colours, as the Colors module's label picker does.
class LabelsPage : public QWidget
{
  Q_OBJECT
public:
  // The name goes out last, because a colour that arrives without a name is expected to leave the
  // dialog with an empty one.
  void pick(const QColor& color, const QString& name)
  {
    emit colorSelected(color);
    emit colorNameSelected(name);
  }
Q_SIGNALS:
  void colorSelected(QColor color);
  void colorNameSelected(QString name);
};

/// The colour dialog with pages borrowed from their owners, and the colour
/// picker button asking through it.
class ctkColorDialogTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void init();
  void cleanup();

  void defaultPageJoinsLaterDialogs();
  void pickOnThePageSetsColourAndName();
  void pageLeavesTheDialogWhenItCloses_data();
  void pageLeavesTheDialogWhenItCloses();
  void deletedPageIsDropped();
  void pageWithoutTheSignalsIsReported();
  void pickerButtonAsksThroughTheDialog_data();
  void pickerButtonAsksThroughTheDialog();

private:
  // Owned by the test and merely lent to dialogs, so a dialog must give it back without deleting
  // it.
  std::unique_ptr<LabelsPage> Page;
};

namespace
{
// Index -1 puts the page behind the standard tab, where the tests find it at index 1. The signals
// are passed as strings, so a misspelt one shows up at run time, not when compiling.
void addLabelsPage(LabelsPage* page)
{
  ctkColorDialog::insertDefaultTab(-1, page, "Labels", SIGNAL(colorSelected(QColor)),
                                   SIGNAL(colorNameSelected(QString)));
}
} // namespace

void ctkColorDialogTest::init()
{
  ctkColorDialog::clearAutoAnswer();
  ctkColorDialog::setDefaultTab(0);
  this->Page.reset(new LabelsPage);
}

void ctkColorDialogTest::cleanup()
{
  ctkColorDialog::clearAutoAnswer();
  // The owner deletes its page; the dialogs forget it.
  this->Page.reset();
}

void ctkColorDialogTest::defaultPageJoinsLaterDialogs()
{
  // Created before the page is registered, so it keeps its single tab. Registration reaches later
  // dialogs and leaves existing ones as they are.
  ctkColorDialog earlier;
  addLabelsPage(this->Page.get());
  QCOMPARE(earlier.tabWidget()->count(), 1);
  QVERIFY(!earlier.testOption(QColorDialog::ShowAlphaChannel));
  QVERIFY(earlier.testOption(QColorDialog::DontUseNativeDialog));

  for (int defaultTab : { 0, 1 })
  {
    ctkColorDialog::setDefaultTab(defaultTab);
    ctkColorDialog dialog;
    QTabWidget* tabs = dialog.tabWidget();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(1), QString("Labels"));
    QCOMPARE(tabs->widget(1), static_cast<QWidget*>(this->Page.get()));
    QCOMPARE(tabs->currentIndex(), defaultTab);
  }
  // A default page beyond the last opens the standard one.
  ctkColorDialog::setDefaultTab(5);
  // The tabs have indexes 0 and 1 here, so the default of 5 falls back to 0.
  ctkColorDialog dialog;
  QCOMPARE(dialog.tabWidget()->currentIndex(), 0);
}

void ctkColorDialogTest::pickOnThePageSetsColourAndName()
{
  addLabelsPage(this->Page.get());
  ctkColorDialog dialog(Qt::green);
  QSignalSpy spy(&dialog, SIGNAL(currentColorChanged(QColor)));
  this->Page->pick(Qt::red, "Liver");
  QCOMPARE(dialog.currentColor(), QColor(Qt::red));
  QCOMPARE(dialog.colorName(), QString("Liver"));
  // Green to red is one change, and the name that follows the colour must not announce the colour
  // a second time.
  QCOMPARE(spy.count(), 1);
  // A colour picked on the standard page has no name.
  dialog.setCurrentColor(Qt::blue);
  QCOMPARE(dialog.colorName(), QString());
}

void ctkColorDialogTest::pageLeavesTheDialogWhenItCloses_data()
{
  QTest::addColumn<QString>("ending");
  QTest::newRow("accepted") << "accept";
  QTest::newRow("rejected") << "reject";
  QTest::newRow("deleted while open") << "delete";
}

void ctkColorDialogTest::pageLeavesTheDialogWhenItCloses()
{
  QFETCH(QString, ending);
  addLabelsPage(this->Page.get());
  ctkColorDialog::setDefaultTab(1);
  // Made on the heap so that the "delete" row can destroy it while it still shows the page.
  ctkColorDialog* dialog = new ctkColorDialog;
  dialog->show();
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  QCOMPARE(dialog->tabWidget()->currentWidget(), static_cast<QWidget*>(this->Page.get()));
  QVERIFY(this->Page->isVisible());
  if (ending == "accept")
  {
    dialog->accept();
  }
  else if (ending == "reject")
  {
    dialog->reject();
  }
  else
  {
    delete dialog;
    // Null tells the code below that there is no dialog left to show again.
    dialog = nullptr;
  }
  // A Qt parent deletes its children. Had the page stayed a child of the deleted dialog, it would
  // be gone already and the unique_ptr would delete it a second time.
  QVERIFY(!this->Page->parent());
  QVERIFY(!this->Page->isVisible());
  if (dialog)
  {
    QCOMPARE(dialog->tabWidget()->count(), 1);
    // Shown again, the dialog borrows the page again, and no longer hears it once closed.
    dialog->show();
    QCOMPARE(dialog->tabWidget()->count(), 2);
    dialog->close();
    QVERIFY(!this->Page->parent());
    // The pick comes after closing, so the name staying empty proves that the page's signals are
    // disconnected and not just its tab removed.
    this->Page->pick(Qt::red, "Liver");
    QCOMPARE(dialog->colorName(), QString());
    delete dialog;
  }
}

void ctkColorDialogTest::deletedPageIsDropped()
{
  addLabelsPage(this->Page.get());
  // Turns null when the page is destroyed, which lets the test confirm the deletion without
  // touching a dangling pointer.
  QPointer<LabelsPage> page = this->Page.get();
  {
    // Deleted by its owner while a dialog holds it: the tab goes with it.
    ctkColorDialog dialog;
    this->Page.reset();
    QCOMPARE(dialog.tabWidget()->count(), 1);
  }
  QVERIFY(!page);
  // Created after the page died, so the registration itself must have gone. The count is checked
  // again once shown, since showing is another moment when pages are borrowed.
  ctkColorDialog dialog;
  QCOMPARE(dialog.tabWidget()->count(), 1);
  dialog.show();
  QVERIFY(QTest::qWaitForWindowExposed(&dialog));
  QCOMPARE(dialog.tabWidget()->count(), 1);
}

void ctkColorDialogTest::pageWithoutTheSignalsIsReported()
{
  // Expected messages are announced before the call that prints them, and Qt Test fails the test
  // if one does not come.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("failed: no page widget for \"Labels\""));
  ctkColorDialog::insertDefaultTab(-1, nullptr, "Labels", SIGNAL(colorSelected(QColor)));
  // LabelsPage has no colorPicked signal, while the name signal is right. One bad connection must
  // not cost the other.
  ctkColorDialog::insertDefaultTab(-1, this->Page.get(), "Labels", SIGNAL(colorPicked(QColor)),
                                   SIGNAL(colorNameSelected(QString)));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No such signal"));
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("failed: the page \"Labels\" gives no colour by"));
  ctkColorDialog dialog(Qt::green);
  // The page is shown and its name still heard.
  QCOMPARE(dialog.tabWidget()->count(), 2);
  this->Page->pick(Qt::red, "Liver");
  QCOMPARE(dialog.currentColor(), QColor(Qt::green));
  QCOMPARE(dialog.colorName(), QString("Liver"));
}

void ctkColorDialogTest::pickerButtonAsksThroughTheDialog_data()
{
  QTest::addColumn<int>("answer");
  QTest::addColumn<QColor>("expected");
  QTest::addColumn<int>("changes");
  // The name stored after the dialog closes. It stays empty on cancel, although the page has sent
  // "Liver" by then.
  QTest::addColumn<QString>("name");
  QTest::newRow("a colour picked on the page is taken")
    << int(QDialog::Accepted) << QColor(Qt::red) << 1 << "Liver";
  QTest::newRow("cancel changes nothing")
    << int(QDialog::Rejected) << QColor(Qt::green) << 0 << QString();
}

void ctkColorDialogTest::pickerButtonAsksThroughTheDialog()
{
  QFETCH(int, answer);
  QFETCH(QColor, expected);
  QFETCH(int, changes);
  QFETCH(QString, name);
  addLabelsPage(this->Page.get());
  ctkColorDialog::setDefaultTab(1);
  ctkColorPickerButton button;
  button.setColor(Qt::green);
  button.setDialogOptions(ctkColorPickerButton::ColorDialogOptions(12));
  int asked = 0;
  // Stands in for the user: it gets the open dialog and returns the result code. It runs inside
  // the mouse click below, while the locals it captures by reference are alive, and cleanup()
  // removes it afterwards.
  ctkColorDialog::setAutoAnswer(
    [&](ctkColorDialog* dialog)
    {
      ++asked;
      // On failure QCOMPARE leaves its function with a plain return, which does not compile in a
      // lambda that returns int. The inner lambda returns nothing, so a failed check ends there
      // and the dialog still gets its answer.
      [&]()
      {
        QCOMPARE(dialog->currentColor(), QColor(Qt::green));
        QCOMPARE(dialog->windowTitle(), QString("Select a color"));
        QCOMPARE(dialog->tabWidget()->currentWidget(), static_cast<QWidget*>(this->Page.get()));
        QVERIFY(!dialog->testOption(QColorDialog::ShowAlphaChannel));
      }();
      this->Page->pick(Qt::red, "Liver");
      return answer;
    });
  QSignalSpy spy(&button, SIGNAL(colorChanged(QColor)));
  QTest::mouseClick(&button, Qt::LeftButton);
  // Without this count, a click that opened no dialog would skip the checks in the lambda
  // unnoticed.
  QCOMPARE(asked, 1);
  QCOMPARE(button.color(), expected);
  QCOMPARE(spy.count(), changes);
  QCOMPARE(ctkColorDialog::getColorName(), name);
  QVERIFY(!this->Page->parent());
}

// Provides main() with a QApplication and runs the private slots as tests. The moc include that
// follows is needed because the Q_OBJECT classes are declared in a .cxx and not in a header.
QTEST_MAIN(ctkColorDialogTest)
#include "ctkColorDialogTest.moc"
